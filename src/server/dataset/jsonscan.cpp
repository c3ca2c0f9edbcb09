#include "jsonscan.h"

#include "hexdigit.h"

#include <cstring>

#ifdef __SSE2__
#include <tmmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace orvan::jsonscan {

namespace {

bool hex4(const char *p, const char *end, uint &value)
{
    if (end - p < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigit(p[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | uint(digit);
    }
    return true;
}

char *appendUtf8(char *out, uint code)
{
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xc0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        *out++ = char(0xe0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3f));
        *out++ = char(0x80 | (code & 0x3f));
    } else {
        *out++ = char(0xf0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3f));
        *out++ = char(0x80 | ((code >> 6) & 0x3f));
        *out++ = char(0x80 | (code & 0x3f));
    }
    return out;
}

#ifdef __SSE2__
// For each pattern of removed bytes in eight: the positions of the bytes kept,
// in order (0x80 where none is left), and how many are kept.
struct PackTable
{
    quint64 kept[256] = {};
    quint8 count[256] = {};
};

constexpr PackTable makePackTable()
{
    PackTable table;
    for (unsigned removed = 0; removed < 256; ++removed) {
        quint64 kept = 0;
        unsigned count = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (!((removed >> i) & 1u))
                kept |= quint64(i) << (8 * count++);
        }
        for (unsigned k = count; k < 8; ++k)
            kept |= quint64(0x80) << (8 * k);
        table.kept[removed] = kept;
        table.count[removed] = quint8(count);
    }
    return table;
}

constexpr PackTable packTable = makePackTable();

// Sixteen bytes written to out without the bytes marked in `removed` (the
// backslashes of two-character escapes that stand for the byte after them).
// Writes eight bytes wide: out needs sixteen bytes of room and, in place, must
// trail the block by sixteen or more.
__attribute__((target("ssse3"))) char *packBlock(__m128i block, unsigned removed, char *out)
{
    const unsigned low = removed & 0xffu;
    const unsigned high = removed >> 8;
    const __m128i order = _mm_set_epi64x(
        qint64(packTable.kept[high] + 0x0808080808080808ull), qint64(packTable.kept[low]));
    const __m128i packed = _mm_shuffle_epi8(block, order);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), packed);
    out += packTable.count[low];
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_srli_si128(packed, 8));
    return out + packTable.count[high];
}

// The backslashes of a block that start an escape (a backslash escaped by the
// one before it starts none), or 0xffffffff when an escape would run into the
// next block. The block must not start inside an escape.
unsigned escapeStarts(unsigned backslashes)
{
    unsigned starts = backslashes;
    if (backslashes & (backslashes << 1)) {
        starts = 0;
        for (unsigned rest = backslashes; rest;) {
            const unsigned bit = rest & (0u - rest);
            starts |= bit;
            rest &= ~(bit | (bit << 1));
        }
    }
    return starts & 0x8000u ? ~0u : starts;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVAN_WIDE_BYTES 1
// Functions using the processor's 64-byte operations on bytes, called only when
// wideBytes() says it has them.
#define WIDE_BYTES __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt,bmi")))

bool wideBytes()
{
    static const bool have = __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");
    return have;
}

// The backslashes of a 64-byte block that start an escape, or ~0 when an escape
// would run into the next block. The block must not start inside an escape.
quint64 escapeStarts64(quint64 backslashes)
{
    quint64 starts = backslashes;
    if (backslashes & (backslashes << 1)) {
        starts = 0;
        for (quint64 rest = backslashes; rest;) {
            const quint64 bit = rest & (0 - rest);
            starts |= bit;
            rest &= ~(bit | (bit << 1));
        }
    }
    return starts >> 63 ? ~quint64(0) : starts;
}

// findStringEnd sixty-four bytes at a time: true with the result in `found`
// when the string ends (or breaks) within the blocks read; otherwise false with
// p at the first byte not read and carry telling whether it is escaped.
WIDE_BYTES bool findStringEndWide(const char *&p, const char *end, unsigned &carry,
                                  const char *&found)
{
    const __m512i quote = _mm512_set1_epi8('"');
    const __m512i backslash = _mm512_set1_epi8('\\');
    const __m512i control = _mm512_set1_epi8(0x1f);
    quint64 escapedFirst = carry;
    while (end - p >= 64) {
        const __m512i bytes = _mm512_loadu_si512(p);
        const quint64 quotes = _mm512_cmpeq_epi8_mask(bytes, quote);
        const quint64 controls = _mm512_cmple_epu8_mask(bytes, control);
        quint64 starts = _mm512_cmpeq_epi8_mask(bytes, backslash) & ~escapedFirst;
        quint64 escaped = escapedFirst;
        quint64 next = starts >> 63;  // a backslash at the end escapes the next block's first byte
        if ((starts & (starts << 1)) == 0) {
            escaped |= starts << 1;
        } else {
            next = 0;
            while (starts) {
                const quint64 bit = starts & (0 - starts);
                escaped |= bit << 1;
                next = bit >> 63;
                starts &= ~(bit | (bit << 1));
            }
        }
        const quint64 stops = (quotes | controls) & ~escaped;
        if (stops) {
            const int at = __builtin_ctzll(stops);
            found = (quotes >> at) & 1u ? p + at : nullptr;
            return true;
        }
        escapedFirst = next;
        p += 64;
    }
    carry = unsigned(escapedFirst);
    return false;
}

// The unescape of blocks of sixty-four bytes that hold plain bytes and the
// escapes \" \\ and \/ only (a data packet's text), each packed in one step.
// Stops at the first block that holds anything else, with p at an escape's
// start or a plain byte. Writes sixty-four bytes wide, never past the input read
// (in place) nor past (end - p) bytes of room.
WIDE_BYTES void unescapeWide(const char *&p, const char *end, char *&out)
{
    const __m512i quote = _mm512_set1_epi8('"');
    const __m512i backslash = _mm512_set1_epi8('\\');
    const __m512i slash = _mm512_set1_epi8('/');
    const __m512i control = _mm512_set1_epi8(0x1f);
    while (end - p >= 64) {
        const __m512i bytes = _mm512_loadu_si512(p);
        const quint64 quotes = _mm512_cmpeq_epi8_mask(bytes, quote);
        const quint64 backslashes = _mm512_cmpeq_epi8_mask(bytes, backslash);
        const quint64 controls = _mm512_cmple_epu8_mask(bytes, control);
        const quint64 special = quotes | backslashes | controls;
        if (special == 0) {
            _mm512_storeu_si512(out, bytes);
            p += 64;
            out += 64;
            continue;
        }
        const quint64 starts = escapeStarts64(backslashes);
        const quint64 escapedBytes = starts << 1;
        const quint64 slashes = _mm512_cmpeq_epi8_mask(bytes, slash);
        if (starts == ~quint64(0) || (special & ~(starts | escapedBytes)) != 0
                || (escapedBytes & ~(quotes | slashes | backslashes)) != 0)
            return;
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(~starts, bytes));
        p += 64;
        out += 64 - __builtin_popcountll(starts);
    }
}
#endif

} // namespace

const char *findStringEnd(const char *p, const char *end)
{
    [[maybe_unused]] unsigned carry = 0;
#ifdef ORVAN_WIDE_BYTES
    if (wideBytes()) {
        const char *found = nullptr;
        if (findStringEndWide(p, end, carry, found))
            return found;
    }
#endif
#ifdef __SSE2__
    // Sixteen bytes at a time: a backslash escapes the byte after it (also
    // across blocks, through `carry`); the first quote or control character
    // that is not escaped ends the string.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1f);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const unsigned quotes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
        const unsigned controls = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control)));
        unsigned starts = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash))) & ~carry;
        unsigned escaped = carry;
        if ((starts & (starts << 1)) == 0) {
            escaped |= starts << 1;   // no two backslashes in a row: each escapes the next
        } else {
            while (starts) {
                const unsigned bit = starts & (0u - starts);
                escaped |= bit << 1;
                starts &= ~(bit | (bit << 1));
            }
        }
        const unsigned stops = (quotes | controls) & ~escaped & 0xffffu;
        if (stops) {
            const int at = __builtin_ctz(stops);
            return (quotes >> at) & 1u ? p + at : nullptr;
        }
        carry = (escaped >> 16) & 1u;
        p += 16;
    }
    if (carry) {
        if (p == end)
            return nullptr;
        ++p;
    }
#endif
    for (;;) {
        while (p < end && !endsRun(*p))
            ++p;
        if (p == end)
            return nullptr;
        if (*p == '"')
            return p;
        if (*p != '\\' || end - p < 2)
            return nullptr;
        p += 2;
    }
}

const char *findValueEnd(const char *p, const char *end)
{
    int depth = 0;
    bool inString = false;
    bool escapedFirst = false;   // the next byte is escaped by a backslash before it
#ifdef __SSE2__
    // Sixteen bytes at a time: the quotes that are not escaped, their running
    // parity (which bytes lie inside strings), and the brackets outside strings.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1f);
    const __m128i open = _mm_set1_epi8(0x5b);
    const __m128i close = _mm_set1_epi8(0x5d);
    const __m128i noBit5 = _mm_set1_epi8(char(0xdf));
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const unsigned backslashes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash)));
        unsigned escaped = escapedFirst ? 1u : 0u;
        if (backslashes) {
            unsigned starts = backslashes & ~escaped;
            if (starts & (starts << 1)) {
                for (unsigned rest = starts; rest;) {
                    const unsigned bit = rest & (0u - rest);
                    escaped |= bit << 1;
                    rest &= ~(bit | (bit << 1));
                }
            } else {
                escaped |= starts << 1;
            }
        }
        escapedFirst = (escaped >> 16) & 1u;
        const unsigned quotes
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote))) & ~escaped & 0xffffu;
        unsigned inside = quotes;
        inside ^= inside << 1;
        inside ^= inside << 2;
        inside ^= inside << 4;
        inside ^= inside << 8;
        inside &= 0xffffu;
        if (inString)
            inside ^= 0xffffu;
        inString = (inside >> 15) & 1u;
        const unsigned controls = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control)));
        if (controls & inside)
            return nullptr;
        const __m128i folded = _mm_and_si128(bytes, noBit5);
        const unsigned opens
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, open))) & ~inside;
        const unsigned closes
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, close))) & ~inside;
        for (unsigned rest = opens | closes; rest; rest &= rest - 1) {
            const int at = __builtin_ctz(rest);
            if ((opens >> at) & 1u)
                ++depth;
            else if (--depth == 0)
                return p + at + 1;
        }
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (escapedFirst)
                escapedFirst = false;
            else if (c == '\\')
                escapedFirst = true;
            else if (c == '"')
                inString = false;
            else if (static_cast<unsigned char>(c) < 0x20)
                return nullptr;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return p + 1;
        }
    }
    return nullptr;
}

namespace {

enum class Stop { End, Quote, More, Broken };

// The decoding behind unescape and unescapeArriving: from p towards end, until
// the input ends (End), or, for a string still arriving, at a raw quote (Quote,
// p at it) or an escape that may be cut by the end of what has arrived (More, p
// at its backslash); Broken for anything invalid.
template <bool Arriving>
inline Stop unescapeCore(const char *&p, const char *end, char *&out, bool inPlace, bool final)
{
#ifdef __SSE2__
    static const bool canPack = __builtin_cpu_supports("ssse3");
#endif
#ifdef ORVAN_WIDE_BYTES
    const bool wide = wideBytes();
#endif
    while (p < end) {
#ifdef ORVAN_WIDE_BYTES
        if (wide && end - p >= 64) {
            unescapeWide(p, end, out);
            if (p == end)
                break;
        }
#endif
        // A run of plain bytes, moved sixteen at a time. In place, a block may be
        // stored whole only where it cannot overwrite bytes not read yet: when it
        // is plain throughout, or when the output trails by sixteen or more.
#ifdef __SSE2__
        if (end - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const unsigned mask = runEnds(block);
            if (mask == 0) {
                if (out != p)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), block);
                p += 16;
                out += 16;
                continue;
            }
            // A block whose escapes are all \" \\ or \/ (as in a data packet's
            // attributes) loses its backslashes in one shuffle.
            if (canPack && (!inPlace || p - out >= 16)) {
                const unsigned backslashes = unsigned(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
                const unsigned starts = escapeStarts(backslashes);
                const unsigned escapedBytes = starts << 1;
                const unsigned quotesOrSlashes = unsigned(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                 _mm_cmpeq_epi8(block, _mm_set1_epi8('/')))));
                if (starts != ~0u && (mask & ~(starts | escapedBytes)) == 0
                    && (escapedBytes & ~(quotesOrSlashes | backslashes)) == 0) {
                    out = packBlock(block, starts, out);
                    p += 16;
                    continue;
                }
            }
            const int run = __builtin_ctz(mask);
            if (!inPlace || p - out >= 16)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), block);
            else if (out != p)
                std::memmove(out, p, size_t(run));
            p += run;
            out += run;
        } else
#endif
        {
            const char *run = findRunEnd(p, end);
            if (out != p)
                std::memmove(out, p, size_t(run - p));
            out += run - p;
            p = run;
        }
        if (p == end)
            break;
        if (Arriving && *p == '"')
            return Stop::Quote;
        if (*p != '\\')
            return Stop::Broken; // a raw quote or control character
        // The longest escape, a surrogate pair, takes twelve bytes.
        if (Arriving && !final && end - p < 12)
            return Stop::More;
        if (++p == end)
            return Stop::Broken; // a lone backslash
        switch (*p++) {
        case '"':
            *out++ = '"';
            break;
        case '\\':
            *out++ = '\\';
            break;
        case '/':
            *out++ = '/';
            break;
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'u': {
            uint code = 0;
            if (!hex4(p, end, code))
                return Stop::Broken;
            p += 4;
            if (code >= 0xd800 && code < 0xdc00) {
                uint low = 0;
                if (end - p >= 6 && p[0] == '\\' && p[1] == 'u' && hex4(p + 2, end, low)
                    && low >= 0xdc00 && low < 0xe000) {
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    p += 6;
                } else {
                    code = 0xfffd; // a lone surrogate
                }
            } else if (code >= 0xdc00 && code < 0xe000) {
                code = 0xfffd;
            }
            // \uXXXX takes six bytes (twelve for a pair), its UTF-8 at most four
            out = appendUtf8(out, code);
            break;
        }
        default:
            return Stop::Broken;
        }
    }
    return Stop::End;
}

} // namespace

char *unescape(const char *p, const char *end, char *out, bool inPlace)
{
    return unescapeCore<false>(p, end, out, inPlace, true) == Stop::End ? out : nullptr;
}

Arrival unescapeArriving(const char *&p, const char *end, char *&out, bool final)
{
    switch (unescapeCore<true>(p, end, out, true, final)) {
    case Stop::Quote:
        return Arrival::Closed;
    case Stop::More:
        return Arrival::More;
    case Stop::End:
        return final ? Arrival::Broken : Arrival::More;
    case Stop::Broken:
        break;
    }
    return Arrival::Broken;
}

} // namespace orvan::jsonscan
