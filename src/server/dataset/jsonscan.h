#pragma once

// Byte-level helpers for the JSON text of server answers: finding the end of a
// string and decoding its escapes (also in place, in the answer's own buffer).
// Shared by the table decoder and the reader of result lists; strings are
// scanned sixteen bytes at a time where the processor allows it.

#include <QtGlobal>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvan::jsonscan {

// Whether c ends a run of plain string bytes: a quote, a backslash or a
// control character.
inline bool endsRun(char c)
{
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

#ifdef __SSE2__
// One bit per byte of the sixteen at p that ends a run.
inline unsigned runEnds(__m128i bytes)
{
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1f);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
        _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
    return unsigned(_mm_movemask_epi8(hits));
}
#endif

// The first byte in [p, end) that ends a run (end when there is none).
inline const char *findRunEnd(const char *p, const char *end)
{
#ifdef __SSE2__
    while (end - p >= 16) {
        const unsigned mask = runEnds(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
        if (mask)
            return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && !endsRun(*p))
        ++p;
    return p;
}

// p is the first byte after an opening quote: the closing quote, or nullptr
// when the string is not closed, holds a raw control character or ends in a
// lone backslash. Escapes are only stepped over here (see unescape).
const char *findStringEnd(const char *p, const char *end);

// p is at the '[' or '{' that opens an array or object: just past the bracket
// that closes it, or nullptr when the text ends first or a string in it holds a
// raw control character. Only brackets and strings are followed; the rest of
// the value is checked by whoever decodes it.
const char *findValueEnd(const char *p, const char *end);

// Decodes the content [p, end) of a JSON string (between its quotes) into UTF-8
// at out and returns the end of what was written, or nullptr for a raw quote or
// control character or an invalid escape. Lone surrogates become U+FFFD; other
// bytes are copied as they are. The output is never longer than the input:
// with inPlace, out may be p itself or lie before it in the same buffer;
// otherwise out must have room for (end - p) + 16 bytes.
char *unescape(const char *p, const char *end, char *out, bool inPlace);

// How far the decoding of a string still arriving got: it needs more bytes, it
// reached the closing quote, or the string is invalid (as for unescape, or not
// closed when no more bytes follow).
enum class Arrival { More, Closed, Broken };

// Decodes a JSON string's content in place while it arrives: from p up to end,
// the bytes there so far, with out at or before p in the same buffer; p and
// out move on over what was decoded. An escape that the end may have cut is
// left for the next call (p stays at its backslash); final says that no byte
// follows end. At Closed, p is at the closing quote.
Arrival unescapeArriving(const char *&p, const char *end, char *&out, bool final);

} // namespace orvan::jsonscan
