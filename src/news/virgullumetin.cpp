/*
 * Turns memo lines into the comma-text the server receives, and splits memo text into those lines.
 */
#include "virgullumetin.h"

namespace orvan {

namespace {

bool tirnakGerekir(const QString &satir)
{
    for (const QChar c : satir) {
        const char16_t u = c.unicode();
        // The range 1 to 32 takes in the control characters and the space; code 0 alone does not
        // trigger quoting.
        if (u == '"' || u == ',' || (u >= 1 && u <= ' '))
            return true;
    }
    return false;
}

} // namespace

QString virgulluMetin(const QStringList &satirlar)
{
    QString sonuc;
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        if (i > 0)
            sonuc += QLatin1Char(',');
        const QString &satir = satirlar.at(i);
        if (tirnakGerekir(satir)) {
            QString ic = satir;
            // Quotes are doubled inside the wrapping ones: a"b becomes "a""b".
            ic.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            sonuc += QLatin1Char('"') + ic + QLatin1Char('"');
        } else {
            sonuc += satir;
        }
    }
    return sonuc;
}

QStringList memoSatirlari(const QString &metin)
{
    // Returned early because split would give [""] for an empty text.
    if (metin.isEmpty())
        return {};
    QString duz = metin;
    duz.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    duz.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    duz.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QStringList satirlar = duz.split(QLatin1Char('\n'));
    // "a\n" splits into ["a", ""] and becomes ["a"]; a lone "\n" gives ["", ""] and becomes [""],
    // one empty line.
    if (satirlar.size() > 1 && satirlar.last().isEmpty())
        satirlar.removeLast();
    return satirlar;
}

} // namespace orvan
