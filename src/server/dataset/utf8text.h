#pragma once

// UTF-8 text of server answers: checking it as a whole, and widening it to the
// UTF-16 of the dataset's text storage. Both go sixteen bytes at a time over
// ASCII where the processor allows it; the rest goes sequence by sequence.

#include "utf8sequence.h"

#include <QtGlobal>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvan::utf8text {

// The first byte of [p, end) that starts no valid UTF-8 sequence (a stray or
// overlong lead byte, a cut-off sequence, a surrogate, a code point above
// U+10FFFF; with noNonCharacters also U+FFFE and U+FFFF, which XML does not
// allow), or end when the whole text is valid.
const char *findInvalid(const char *p, const char *end, bool noNonCharacters = false);

// Converts the UTF-8 bytes [p, end) to UTF-16 at out and returns the end of
// what was written, or nullptr at an ill-formed sequence (with noNonCharacters
// also at U+FFFE and U+FFFF). ASCII goes sixteen bytes at a time: the loads may
// read past end up to readLimit (never further), and the stores may write up to
// sixteen units past the returned end, so out needs (end - p) + 16 units of room.
inline char16_t *widen(const char *p, const char *end, const char *readLimit, char16_t *out,
                       bool noNonCharacters = false)
{
    while (p < end) {
#ifdef __SSE2__
        if (readLimit - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const qsizetype left = end - p;
            const unsigned wanted = left >= 16 ? 0xffffu : (1u << left) - 1;
            const unsigned nonAscii = unsigned(_mm_movemask_epi8(block)) & wanted;
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8),
                             _mm_unpackhi_epi8(block, zero));
            const qsizetype ascii = nonAscii ? __builtin_ctz(nonAscii)
                                             : (left < 16 ? left : 16);
            p += ascii;
            out += ascii;
            if (!nonAscii)
                continue;
        }
#endif
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        if (*u < 0x80) {
            *out++ = char16_t(*u);
            ++p;
            continue;
        }
        unsigned code = 0;
        const int length = utf8Sequence(u, reinterpret_cast<const unsigned char *>(end), code);
        if (length == 0 || (noNonCharacters && (code == 0xFFFE || code == 0xFFFF)))
            return nullptr;
        if (code >= 0x10000) {       // four bytes give two UTF-16 units
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(code);
        }
        p += length;
    }
    return out;
}

} // namespace orvan::utf8text
