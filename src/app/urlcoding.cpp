/*
 * Percent-encodes a complete address for an external browser. The scheme and authority are copied
 * as they are. The path is encoded with the path-safe set. The query is split at "&" and at each
 * part's first "=", and every name and value is encoded with the narrower query set.
 */
#include "app/urlcoding.h"

#include <QByteArray>
#include <QStringList>

namespace orvan {

namespace {

// Characters left as they are, besides letters, digits and "-._~".
const QByteArray kPathKeeps = QByteArrayLiteral("/:@!$&'()*+,;=");
// "&", "=", "+" and "#" are absent from this set, so they are always escaped inside a query name
// or value.
const QByteArray kQueryKeeps = QByteArrayLiteral("!$'()*,;:@/?");

QString encode(const QString &text, const QByteArray &keeps)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(keeps));
}

} // namespace

QString urlSorguDegeri(const QString &value)
{
    return encode(value, kQueryKeeps);
}

QString UrlKodla(const QString &address)
{
    // scheme://authority stays; the path begins at the first "/" after it.
    qsizetype pathStart = 0;
    // Without "://", pathStart stays 0 and the whole address up to any "?" is treated as path.
    const qsizetype schemeEnd = address.indexOf(QStringLiteral("://"));
    if (schemeEnd > 0) {
        const qsizetype slash = address.indexOf(QLatin1Char('/'), schemeEnd + 3);
        const qsizetype question = address.indexOf(QLatin1Char('?'), schemeEnd + 3);
        // An address with only a scheme and host has nothing to encode and is returned unchanged.
        if (slash < 0 && question < 0)
            return address;
        // Whichever of "/" or "?" comes first after the host starts the rest. When the "?" comes
        // first, the path is empty.
        if (slash < 0 || (question >= 0 && question < slash))
            pathStart = question;
        else
            pathStart = slash;
    }
    const QString head = address.left(pathStart);
    const qsizetype queryStart = address.indexOf(QLatin1Char('?'), pathStart);
    const QString path = queryStart < 0 ? address.mid(pathStart)
                                        : address.mid(pathStart, queryStart - pathStart);
    QString result = head + encode(path, kPathKeeps);
    if (queryStart < 0)
        return result;

    QStringList parameters;
    // Example: "a=1&b" gives "a" with "1", and then "b" encoded alone with no "=".
    const QStringList parts = address.mid(queryStart + 1).split(QLatin1Char('&'));
    for (const QString &part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            parameters << urlSorguDegeri(part);
        else
            parameters << urlSorguDegeri(part.left(equals)) + QLatin1Char('=')
                              + urlSorguDegeri(part.mid(equals + 1));
    }
    return result + QLatin1Char('?') + parameters.join(QLatin1Char('&'));
}

} // namespace orvan
