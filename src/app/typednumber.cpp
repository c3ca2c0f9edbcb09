/*
 * Reads typed numbers strictly in the locale's format. The text is trimmed and, for money and
 * rates, a trailing "TL" is dropped. A sign is taken off the front. The rest is split at the
 * decimal separator and the whole part's grouping is checked. The pieces are rejoined with "." and
 * parsed in the C locale. Any failure returns the refusal text built by refusal().
 */
#include "app/typednumber.h"

#include <cmath>

namespace orvan {

namespace {

bool allDigits(QStringView part)
{
    if (part.isEmpty())
        return false;
    for (QChar c : part) {
        // QChar::isDigit also accepts digits of other scripts, such as Arabic-Indic ones, so
        // anything above ASCII is refused as well. An empty part is never all digits.
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// The whole part: plain digits, or digits in groups of three after a first group
// of one to three digits.
bool validWholePart(QStringView whole, QChar group)
{
    // Example with group ".": "1.250.000" splits into "1", "250", "000" and passes. "12.50" fails
    // because its second group has two digits, so it is not read as 1250.
    if (!whole.contains(group))
        return allDigits(whole);
    const QList<QStringView> groups = whole.split(group);
    if (groups.first().size() > 3 || !allDigits(groups.first()))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3 || !allDigits(groups.at(i)))
            return false;
    }
    return true;
}

QString refusal(const QString &text, TypedNumberKind kind, const QLocale &locale)
{
    if (kind == TypedNumberKind::Quantity) {
        return QStringLiteral("\"%1\" bir adet olarak okunamadı. Lütfen yalnızca rakamlarla "
                              "bir tam sayı yazın (örnek: %2).")
            .arg(text, locale.toString(1250));
    }
    return QStringLiteral("\"%1\" bir sayı olarak okunamadı. Ondalık ayırıcı \"%2\" olmalı; "
                          "binlik ayırıcı \"%3\" yalnızca üçlü basamak grupları arasında "
                          "kullanılabilir (örnek: %4).")
        .arg(text, locale.decimalPoint(), locale.groupSeparator(),
             locale.toString(1250.5, 'f', 2));
}

} // namespace

TypedNumber readTypedNumber(const QString &text, TypedNumberKind kind, const QLocale &locale)
{
    TypedNumber result;
    QString body = text.trimmed();
    if (kind != TypedNumberKind::Quantity && body.endsWith(QLatin1String("TL")))
        body = body.chopped(2).trimmed();
    if (body.isEmpty()) {
        result.message = kind == TypedNumberKind::Quantity
                             ? QStringLiteral("Lütfen bir adet yazın.")
                             : QStringLiteral("Lütfen bir sayı yazın.");
        return result;
    }
    // The refusal message is set before any check, so every early return below carries it. It is
    // cleared only on success.
    result.message = refusal(text.trimmed(), kind, locale);

    bool negative = false;
    // The locale's own minus sign is tried first, then the ASCII "-".
    if (body.startsWith(locale.negativeSign())) {
        negative = true;
        body.remove(0, locale.negativeSign().size());
    } else if (body.startsWith(QLatin1Char('-'))) {
        negative = true;
        body.remove(0, 1);
    }
    // One group and one decimal separator, each a single character in the
    // locales the client runs in.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (decimal.size() != 1 || group.size() != 1)
        return result;
    // More than one decimal separator means more than two parts and is refused. Example with
    // Turkish settings: "1.250,5" gives the parts "1.250" and "5", and plain becomes "1250.5".
    const QStringList parts = body.split(decimal.at(0));
    if (parts.size() > 2)
        return result;
    if (!validWholePart(parts.first(), group.at(0)))
        return result;
    QString plain = parts.first();
    plain.remove(group.at(0));
    if (parts.size() == 2) {
        if (kind == TypedNumberKind::Quantity || !allDigits(parts.at(1)))
            return result;
        plain += QLatin1Char('.') + parts.at(1);
    }
    bool ok = false;
    // Parsing in the C locale reads only the "." form built above, whatever the user's settings.
    const double value = QLocale::c().toDouble(plain, &ok);
    // Values that overflow to infinity are refused like unreadable text.
    if (!ok || !std::isfinite(value))
        return result;
    result.ok = true;
    result.value = negative ? -value : value;
    result.message.clear();
    return result;
}

} // namespace orvan
