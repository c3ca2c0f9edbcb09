/*
 * Turns hexadecimal text into bytes using a table built once at start-up that maps each ASCII
 * character to its digit value or -1. The decoder walks the UTF-16 text in pairs and gives up at
 * the first character that is not a digit.
 */
#include "app/hexpicture.h"

namespace orvan {

namespace {

// Value of each ASCII character as a hex digit, -1 for the others.
struct HexTable
{
    // Indexed by character code 0-127; hexDigit keeps higher codes away from it.
    signed char value[128];

    HexTable()
    {
        for (signed char &v : value)
            v = -1;
        for (int i = 0; i < 10; ++i)
            value['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            value['A' + i] = static_cast<signed char>(10 + i);
            value['a' + i] = static_cast<signed char>(10 + i);
        }
    }
};

const HexTable kHex;

inline int hexDigit(char16_t c)
{
    // Characters beyond ASCII give -1 without touching the table, so they are rejected like any
    // other non-digit.
    return c < 128 ? kHex.value[c] : -1;
}

} // namespace

QByteArray HexResimCoz(const QString &hex, bool *ok)
{
    if (ok)
        *ok = true;
    const qsizetype length = hex.size();
    const char16_t *text = reinterpret_cast<const char16_t *>(hex.utf16());
    QByteArray bytes;
    // Odd lengths round up: five digits give three bytes, and the last of them comes from one
    // digit.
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
