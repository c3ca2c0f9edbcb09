/*
 * Appends compact JSON values to a byte array in the order the caller writes them. No separators
 * are added except the comma that appendKey writes, so callers open and close objects and arrays
 * themselves. Strings are first encoded to UTF-8 and then escaped byte by byte.
 */
#include "jsonwriter.h"

#include "servererror.h"

#include <QLocale>

#include <cmath>

namespace orvan::json {

void appendString(QByteArray &out, const QString &value)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = value.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out.append('"');
    // Bytes of 0x80 and above belong to UTF-8 sequences and are copied as they are; only the
    // quote, the backslash and bytes below 0x20 are escaped.
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (u < 0x20) {
                out.append("\\u00");
                out.append(hex[u >> 4]);
                out.append(hex[u & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void appendString(QByteArray &out, const char *latin1)
{
    // The text goes through QString, so Latin-1 bytes above 0x7F come out as two-byte UTF-8
    // sequences.
    appendString(out, QString::fromLatin1(latin1));
}

void appendInt(QByteArray &out, qint64 value)
{
    out.append(QByteArray::number(value));
}

void appendDouble(QByteArray &out, double value)
{
    if (!std::isfinite(value)) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sayı olmayan bir değer gönderilemez (NaN/sonsuz)."));
    }
    // Zero is written by hand so that negative zero keeps its sign as "-0".
    if (value == 0) {
        out.append(std::signbit(value) ? "-0" : "0");
        return;
    }
    out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void appendBool(QByteArray &out, bool value)
{
    out.append(value ? "true" : "false");
}

void appendNull(QByteArray &out)
{
    out.append("null");
}

void appendKey(QByteArray &out, const char *name, bool first)
{
    if (!first)
        out.append(',');
    appendString(out, name);
    out.append(':');
}

} // namespace orvan::json
