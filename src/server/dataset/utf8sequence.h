#pragma once

// One multi-byte UTF-8 sequence, as the decoders of server answers read them.

namespace orvan {

// p is at a byte of 0x80 or above: the sequence's length (2 to 4) and its code point
// in code, or 0 when the bytes up to end do not form a valid sequence (a stray or
// overlong lead byte, a cut-off sequence, a surrogate, a code point above U+10FFFF).
inline int utf8Sequence(const unsigned char *p, const unsigned char *end, unsigned &code)
{
    const unsigned c = *p;
    int length = 0;
    unsigned minimum = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
        minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
        minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace orvan
