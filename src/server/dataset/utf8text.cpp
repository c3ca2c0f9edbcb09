/*
 * Finds the first byte of a UTF-8 text that starts no valid sequence. ASCII is skipped in wide
 * SSE2 blocks where available. Any byte of 0x80 or above goes to utf8Sequence as one whole
 * sequence, and the scan resumes after it, so a valid multi-byte sequence is never split across a
 * block edge.
 */
#include "utf8text.h"

namespace orvan::utf8text {

const char *findInvalid(const char *text, const char *textEnd, bool noNonCharacters)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *end = reinterpret_cast<const unsigned char *>(textEnd);
    while (p < end) {
#ifdef __SSE2__
        // Sixty-four bytes of ASCII at a time, then sixteen.
        while (end - p >= 64) {
            const auto *block = reinterpret_cast<const __m128i *>(p);
            const __m128i any = _mm_or_si128(
                _mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
            if (_mm_movemask_epi8(any) != 0)
                break;
            p += 64;
        }
        if (p == end)
            break; // the blocks took the whole text
        if (end - p >= 16) {
            const unsigned high = unsigned(
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
            if (high == 0) {
                p += 16;
                continue;
            }
            // Jumps to the first byte with its top bit set, which the check below then takes; e.g.
            // a mask of 0x0008 moves p by three.
            p += __builtin_ctz(high);
        }
#endif
        if (*p < 0x80) {
            ++p;
            continue;
        }
        unsigned code = 0;
        const int length = utf8Sequence(p, end, code);
        if (length == 0 || (noNonCharacters && (code == 0xFFFE || code == 0xFFFF)))
            return reinterpret_cast<const char *>(p);
        p += length;
    }
    return textEnd;
}

} // namespace orvan::utf8text
