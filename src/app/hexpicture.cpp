#include "app/hexpicture.h"

namespace orvan {

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

QByteArray HexResimCoz(const QString &hex, bool *ok)
{
    if (ok)
        *ok = true;
    const qsizetype length = hex.size();
    const char16_t *text = reinterpret_cast<const char16_t *>(hex.utf16());
    QByteArray bytes;
    bytes.resize((length + 1) / 2);
    char *out = bytes.data();
    qsizetype i = 0;
    for (; i + 1 < length; i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            if (ok)
                *ok = false;
            return QByteArray();
        }
        *out++ = static_cast<char>(high << 4 | low);
    }
    if (i < length) {
        const int single = hexDigit(text[i]);
        if (single < 0) {
            if (ok)
                *ok = false;
            return QByteArray();
        }
        *out++ = static_cast<char>(single);
    }
    return bytes;
}

} // namespace orvan
