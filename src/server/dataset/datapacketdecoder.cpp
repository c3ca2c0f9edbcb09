/*
 * Parses an XML data packet straight into a DataSet's column stores, using a hand-written
 * single-pass reader over UTF-8 bytes. The packet has a DATAPACKET root holding
 * METADATA/FIELDS/FIELD and ROWDATA/ROW. PacketReader moves one cursor, m_p, through the document.
 * Each FIELD becomes a FieldDef plus a PacketColumn, and each ROW attribute is matched to a column
 * and appended through the typed appendValue. m_checkedTo records how far the bytes are known to
 * be valid UTF-8, so bytes validated while reading row values are not scanned again. The first
 * error stops the read and is kept as text with line and column. decodeDataPacket builds into a
 * fresh DataSet and moves it into the target only on success.
 */
#include "datapacketdecoder.h"

#include "datasetstorage.h"
#include "hexdigit.h"
#include "utf8text.h"
#include "valueparse.h"

#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace orvan {

namespace {

// A run of bytes inside the packet (or inside the scratch buffer).
struct Slice
{
    const char *ptr = nullptr;
    qsizetype size = 0;

    // Compares exactly size bytes. The slice needs no terminator, and a text that merely starts
    // with the slice does not match.
    bool equals(const char *text) const
    {
        const size_t n = std::strlen(text);
        return size_t(size) == n && std::memcmp(ptr, text, n) == 0;
    }
    bool equals(const QByteArray &other) const
    {
        return size == other.size()
                && std::memcmp(ptr, other.constData(), size_t(size)) == 0;
    }
    bool equals(const Slice &other) const
    {
        return size == other.size && std::memcmp(ptr, other.ptr, size_t(size)) == 0;
    }
    QString toString() const { return QString::fromUtf8(ptr, size); }
};

// Byte classes, built once.
struct ByteClasses
{
    // Every byte from 0x80 up counts as a letter, so names with multi-byte UTF-8 characters pass
    // without being decoded; their validity is left to the UTF-8 checks.
    bool nameStart[256] = {};
    bool nameChar[256] = {};
    bool space[256] = {};

    ByteClasses()
    {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
            nameStart[c] = letter || c == '_' || c == ':';
            nameChar[c] = nameStart[c] || (c >= '0' && c <= '9') || c == '-' || c == '.';
        }
        // Only the four XML white-space bytes; any other byte below 0x20 is treated as a control
        // character by the readers.
        space[' '] = space['\t'] = space['\r'] = space['\n'] = true;
    }
};

const ByteClasses &classes()
{
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const ByteClasses table;
    return table;
}

// Encodes one code point. For example, 0xE9 takes the two-byte branch: 0xC0|(0xE9>>6) gives 0xC3,
// and 0x80|(0xE9&0x3F) gives 0xA9. Callers pass only codes that readReference has produced.
void appendUtf8(std::string &out, uint code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Whether the text is one XML name, as a start tag's attribute names are read.
bool isPlainName(const Slice &text)
{
    // Uses the same byte classes as readName, so a column gets a prefix only when the slow path
    // would read its name the same way.
    const ByteClasses &t = classes();
    if (text.size <= 0 || !t.nameStart[uchar(text.ptr[0])])
        return false;
    for (qsizetype i = 1; i < text.size; ++i) {
        if (!t.nameChar[uchar(text.ptr[i])])
            return false;
    }
    return true;
}

bool isXmlChar(uint code)
{
    // The XML 1.0 Char production: surrogates D800–DFFF, FFFE/FFFF and most control characters are
    // excluded.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
            || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// How the values of one field are read from the ROW attributes.
enum class Kind { Text, Integer, Real, Boolean, Date, Time, DateTime, Bytes };

struct PacketColumn
{
    QByteArray name;             // UTF-8, as ROW attributes name it
    // The name followed by '="', when it is a name as readName reads it and fits
    // in thirty-two bytes with them: a ROW attribute is matched against it at once.
    char prefix[32] = {};
    // 0 means no prefix, and such a column is always matched by the slow path in readRow.
    int prefixSize = 0;
    Kind kind = Kind::Text;
    qint64 min = 0;
    qint64 max = 0;
    // Holds the 0-based index of the row that last set the column. Comparing it with the current
    // row detects a repeated attribute without clearing anything between rows.
    int stamp = -1;              // last row that set this column (repeated attributes)
    // Points into the DataSet's columns. It is set only once ROWDATA starts, and stays null while
    // the metadata is read.
    DataSetBuilder::Column *store = nullptr;
};

// A ROW attribute read the general way.
struct RowAttribute
{
    Slice name;
    Slice raw;                   // the value as written
    Slice value;                 // decoded
    // Set by readRowAttribute. Left at -1 it means the attribute was RowState.
    int column = -1;             // the field it names; -1 for the row state
};

// Whether the bytes at p begin with the column's name followed by '="'.
inline bool startsWithPrefix(const char *p, const char *end, const PacketColumn &c)
{
#ifdef __SSE2__
    // The SSE path loads two 16-byte blocks at p unconditionally, so it needs 32 readable bytes
    // there. The prefix array is 32 bytes, so its loads always stay in bounds.
    if (end - p >= 32) {
        const auto *bytes = reinterpret_cast<const __m128i *>(p);
        const auto *prefix = reinterpret_cast<const __m128i *>(c.prefix);
        const unsigned low = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(bytes), _mm_loadu_si128(prefix))));
        if (c.prefixSize <= 16) {
            // For example, prefixSize 7 gives wanted 0x7F: only the first seven lanes must match,
            // and the lanes past the prefix are ignored.
            const unsigned wanted = (1u << c.prefixSize) - 1;
            return (low & wanted) == wanted;
        }
        const unsigned high = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(bytes + 1), _mm_loadu_si128(prefix + 1))));
        const unsigned wanted = (1u << (c.prefixSize - 16)) - 1;
        // A prefix longer than 16 bytes needs all 16 low lanes equal, then the remaining
        // prefixSize-16 lanes of the second block.
        return low == 0xffffu && (high & wanted) == wanted;
    }
#endif
    // Used near the end of the packet, or without SSE2: a plain byte comparison with an explicit
    // length check.
    return end - p >= c.prefixSize && std::memcmp(p, c.prefix, size_t(c.prefixSize)) == 0;
}

// The first of the bytes [p, end) that ends the plain part of an attribute value
// quoted by `quote`: that quote, '&', '<' or a control character (white space
// other than the blank included), or end.
inline const char *findValueStop(const char *p, const char *end, char quote)
{
#ifdef __SSE2__
    const __m128i quotes = _mm_set1_epi8(quote);
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i less = _mm_set1_epi8('<');
    // max_epu8(b, 0x1f) equals 0x1f exactly when b <= 0x1f as an unsigned byte. So bytes from 0x80
    // up, which belong to UTF-8 sequences, are not flagged.
    const __m128i control = _mm_set1_epi8(0x1f);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, ampersand)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, less),
                         _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control)));
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask)
            return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    // Scalar tail for the last bytes (under 16), or the whole range without SSE2, with the same
    // stop conditions.
    while (p < end && *p != quote && *p != '&' && *p != '<' && uchar(*p) >= 0x20)
        ++p;
    return p;
}

// Completes the sentence "value ... is not %4" in readRow's error text.
const char *expectedFormText(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return "text";
    case Kind::Integer:
        return "an integer in the field's range";
    case Kind::Real:
        return "a number";
    case Kind::Boolean:
        return "TRUE or FALSE";
    case Kind::Date:
        return "a date YYYYMMDD";
    case Kind::Time:
        return "a time hh:nn:ss";
    case Kind::DateTime:
        return "a date-time YYYYMMDDThh:nn:ssmmm";
    case Kind::Bytes:
        return "hexadecimal bytes";
    }
    return "valid";
}

QString expectedForm(Kind kind)
{
    return QString::fromLatin1(expectedFormText(kind));
}

// Bounds the recursion of skipContent/skipElement, so deeply nested markup fails with an error
// rather than exhausting the stack.
constexpr int maxDepth = 256;

class PacketReader
{
public:
    // m_checkedTo starts at the first byte: nothing has been validated yet.
    PacketReader(const char *data, qsizetype size, bool unicodeInput)
        : m_begin(data), m_p(data), m_end(data + size), m_checkedTo(data),
          m_unicodeInput(unicodeInput)
    {
    }

    // Reads the whole packet into out. It returns false at the first error, and errorText() then
    // describes it.
    bool read(DataSet &out);
    QString errorText() const { return m_error; }

private:
    // Always returns false, so callers can write return fail(...).
    bool fail(const QString &what);
    bool checkText(const char *to);
    bool failUtf8(const char *at);
    bool failEnd() { return fail(QStringLiteral("the data packet ends unexpectedly")); }

    bool startsWith(const char *literal) const
    {
        const size_t n = std::strlen(literal);
        return size_t(m_end - m_p) >= n && std::memcmp(m_p, literal, n) == 0;
    }
    void skipSpace()
    {
        const ByteClasses &t = classes();
        while (m_p < m_end && t.space[uchar(*m_p)])
            ++m_p;
    }
    bool expect(char c, const char *what);

    bool readName(Slice &name);
    bool readAttributeValue(Slice &raw, bool &special);
    bool decodeValue(const Slice &raw, bool special, Slice &value);
    bool readReference(const char *&q, std::string *out);
    bool readAttributes(std::vector<std::pair<Slice, Slice>> *wanted, bool &selfClosing);

    bool skipComment();
    bool skipProcessingInstruction();
    bool skipCdata();
    bool skipText();
    bool skipMisc(bool allowText);
    bool nextNode(const Slice &parent, Slice &child, bool &ended);
    bool skipContent(const Slice &name, int depth);
    bool skipElement(const Slice &name, int depth);

    bool readDeclaration();
    bool readMetadata(const Slice &name);
    bool readFields(const Slice &name);
    bool readField(const Slice &name);
    bool readRowData(const Slice &name, DataSet &out);
    bool readRow(const Slice &name, bool &checked);
    bool readRowAttribute(int predicted, RowAttribute &a, bool &rowStateSeen);
    void reserveRows(qsizetype firstRowBytes);
    bool appendValue(PacketColumn &c, const char *p, const char *end, const char *readLimit);

    const char *const m_begin;
    const char *m_p;
    const char *const m_end;
    const char *m_checkedTo;         // the bytes before are valid UTF-8 of XML characters
    const bool m_unicodeInput;
    QString m_error;
    QString m_where;                 // element being read, for the error text
    std::string m_scratch;
    std::deque<std::string> m_decodedCopies;    // decoded attribute values of a FIELD
    bool m_haveFields = false;
    QVector<FieldDef> m_fields;
    std::vector<PacketColumn> m_columns;
    int m_rowNumber = 0;             // rows read so far
};

bool PacketReader::fail(const QString &what)
{
    // Only the first error is kept. A later failure, such as a caller reporting its own problem
    // after a nested failure, leaves the first message untouched.
    if (!m_error.isEmpty())
        return false;
    const char *at = m_p < m_end ? m_p : m_end;
    int line = 1;
    const char *lineStart = m_begin;
    for (const char *q = m_begin; q < at; ++q) {
        if (*q == '\n') {
            ++line;
            lineStart = q + 1;
        }
    }
    m_error = QStringLiteral("Invalid data packet at line %1, column %2")
            .arg(line).arg(at - lineStart + 1);
    if (!m_where.isEmpty())
        m_error += QStringLiteral(" (") + m_where + QLatin1Char(')');
    m_error += QStringLiteral(": ") + what;
    return false;
}

bool PacketReader::failUtf8(const char *at)
{
    // Moves the reported position to the offending byte before composing the message.
    m_p = at;
    return fail(QStringLiteral("the data packet is not valid UTF-8"));
}

// Checks that the bytes up to `to` (which follows an ASCII byte) are valid UTF-8
// of characters XML allows. The bytes of the rows are mostly checked on the way,
// by the readers of their values, and then skipped here.
bool PacketReader::checkText(const char *to)
{
    // m_checkedTo only moves forward, so ranges that are already checked cost nothing.
    if (to <= m_checkedTo)
        return true;
    const char *bad = utf8text::findInvalid(m_checkedTo, to, true);
    // A result other than to is the first invalid byte, and the error is reported there.
    if (bad != to)
        return failUtf8(bad);
    m_checkedTo = to;
    return true;
}

bool PacketReader::expect(char c, const char *what)
{
    // Consumes the byte only when it matches.
    if (m_p >= m_end)
        return failEnd();
    if (*m_p != c)
        return fail(QString::fromLatin1(what));
    ++m_p;
    return true;
}

bool PacketReader::readName(Slice &name)
{
    const ByteClasses &t = classes();
    if (m_p >= m_end)
        return failEnd();
    // A name must start with a name-start byte. The rest runs as long as nameChar holds; it may be
    // a single byte.
    if (!t.nameStart[uchar(*m_p)])
        return fail(QStringLiteral("a name was expected"));
    const char *q = m_p + 1;
    while (q < m_end && t.nameChar[uchar(*q)])
        ++q;
    name.ptr = m_p;
    name.size = q - m_p;
    m_p = q;
    return true;
}

// At a quote: scans to the matching quote. `special` tells whether the value holds
// references or white space that attribute value normalisation changes.
bool PacketReader::readAttributeValue(Slice &raw, bool &special)
{
    if (m_p >= m_end)
        return failEnd();
    const char quote = *m_p;
    // Either quote kind is accepted, and the value ends only at the same kind.
    if (quote != '"' && quote != '\'')
        return fail(QStringLiteral("an attribute value must be quoted"));
    const char *q = m_p + 1;
    special = false;
    for (;;) {
        // findValueStop halts at every control byte, tab, CR and LF included, so those are sorted
        // out below.
        q = findValueStop(q, m_end, quote);
        if (q >= m_end) {
            m_p = q;
            return failEnd();
        }
        const char c = *q;
        if (c == quote)
            break;
        // References and tab/CR/LF are allowed but flagged, so decodeValue normalises them. Any
        // other stop byte is an error.
        if (c == '&' || c == '\t' || c == '\r' || c == '\n') {
            special = true;
        } else if (c == '<') {
            m_p = q;
            return fail(QStringLiteral("'<' inside an attribute value"));
        } else {
            m_p = q;
            return fail(QStringLiteral("control character inside an attribute value"));
        }
        ++q;
    }
    // raw excludes both quotes, and m_p moves past the closing quote.
    raw.ptr = m_p + 1;
    raw.size = q - raw.ptr;
    m_p = q + 1;
    return true;
}

// At '&' (q): reads one entity or character reference up to ';', appends its
// UTF-8 to out when given, and moves q past it.
bool PacketReader::readReference(const char *&q, std::string *out)
{
    const char *start = q + 1;
    const char *semicolon = start;
    // At most 12 bytes between '&' and ';' are scanned, enough for any valid reference such as
    // "#x10FFFF". A longer run is reported as starting no valid reference.
    while (semicolon < m_end && *semicolon != ';' && semicolon - start < 12)
        ++semicolon;
    if (semicolon >= m_end || *semicolon != ';') {
        m_p = q;
        return fail(QStringLiteral("'&' that starts no valid reference"));
    }
    const Slice ref{start, semicolon - start};
    uint code = 0;
    if (ref.size >= 2 && ref.ptr[0] == '#') {
        // Only a lowercase 'x' introduces a hexadecimal reference, as in XML.
        const bool hex = ref.ptr[1] == 'x';
        const char *d = ref.ptr + (hex ? 2 : 1);
        if (d == semicolon) {
            m_p = q;
            return fail(QStringLiteral("empty character reference"));
        }
        for (; d < semicolon; ++d) {
            const int v = hex ? hexDigit(*d) : (*d >= '0' && *d <= '9' ? *d - '0' : -1);
            // The range test before each multiplication keeps code small. The largest value ever
            // computed is 0x10FFFF*16+15, which fits in a uint.
            if (v < 0 || code > 0x10FFFF) {
                m_p = q;
                return fail(QStringLiteral("invalid character reference"));
            }
            code = code * (hex ? 16 : 10) + uint(v);
        }
        if (!isXmlChar(code)) {
            m_p = q;
            return fail(QStringLiteral("character reference to a character XML does not allow"));
        }
    } else if (ref.equals("amp")) {
        code = '&';
    } else if (ref.equals("lt")) {
        code = '<';
    } else if (ref.equals("gt")) {
        code = '>';
    } else if (ref.equals("quot")) {
        code = '"';
    } else if (ref.equals("apos")) {
        code = '\'';
    } else {
        m_p = q;
        return fail(QStringLiteral("unknown entity &%1;").arg(ref.toString()));
    }
    // With out null, skipText only validates the reference and discards it.
    if (out)
        appendUtf8(*out, code);
    q = semicolon + 1;
    return true;
}

bool PacketReader::decodeValue(const Slice &raw, bool special, Slice &value)
{
    if (!special) {
        value = raw;
        return true;
    }
    // On failure m_p is left at the offending '&' for the error position. On success it is put
    // back where it was.
    const char *saved = m_p;
    m_scratch.clear();
    const char *q = raw.ptr;
    const char *end = raw.ptr + raw.size;
    while (q < end) {
        const char c = *q;
        if (c == '&') {
            if (!readReference(q, &m_scratch))
                return false;
            continue;
        }
        // A CR LF pair and a lone CR both become one blank, and LF and tab become a blank too. So
        // "a\r\nb" decodes to "a b".
        if (c == '\r') {
            // A raw line break is read as one blank (attribute value normalisation).
            m_scratch += ' ';
            ++q;
            if (q < end && *q == '\n')
                ++q;
            continue;
        }
        m_scratch += (c == '\n' || c == '\t') ? ' ' : c;
        ++q;
    }
    m_p = saved;
    // The value lives in m_scratch and stays valid only until the next special value is decoded.
    value.ptr = m_scratch.data();
    value.size = qsizetype(m_scratch.size());
    return true;
}

// Reads the attributes of a start tag up to '>' or '/>', checking each one. The
// attributes named in `wanted` (first of each pair) get their decoded values
// (second; size -1 when absent), valid until the next FIELD is read.
bool PacketReader::readAttributes(std::vector<std::pair<Slice, Slice>> *wanted,
                                  bool &selfClosing)
{
    // Names already read in this tag, compared one by one to reject repeats.
    std::vector<Slice> seen;
    for (;;) {
        const char *before = m_p;
        skipSpace();
        if (m_p >= m_end)
            return failEnd();
        if (*m_p == '/') {
            ++m_p;
            selfClosing = true;
            return expect('>', "'>' expected after '/'");
        }
        if (*m_p == '>') {
            ++m_p;
            selfClosing = false;
            return true;
        }
        // Unchanged position means no white space followed the tag name or the previous value, as
        // in a="1"b="2", which XML forbids.
        if (m_p == before)
            return fail(QStringLiteral("white space expected between attributes"));
        Slice name;
        if (!readName(name))
            return false;
        skipSpace();
        if (!expect('=', "'=' expected after an attribute name"))
            return false;
        skipSpace();
        Slice raw;
        bool special = false;
        if (!readAttributeValue(raw, special))
            return false;
        for (const Slice &other : seen) {
            if (other.equals(name))
                return fail(QStringLiteral("attribute %1 repeated").arg(name.toString()));
        }
        seen.push_back(name);
        Slice value;
        if (!decodeValue(raw, special, value))
            return false;
        if (wanted) {
            for (auto &entry : *wanted) {
                if (entry.first.equals(name)) {
                    // Keep a stable copy: the scratch buffer is reused.
                    if (special) {
                        m_decodedCopies.emplace_back(value.ptr, size_t(value.size));
                        entry.second = Slice{m_decodedCopies.back().data(),
                                             qsizetype(m_decodedCopies.back().size())};
                    } else {
                        entry.second = value;
                    }
                }
            }
        }
    }
}

bool PacketReader::skipComment()
{
    // At "<!--".
    const char *q = m_p + 4;
    for (;;) {
        // Fewer than three bytes left means no room for "-->", so the comment is unterminated.
        if (m_end - q < 3) {
            m_p = m_end;
            return failEnd();
        }
        // XML allows "--" only as part of the closing "-->".
        if (q[0] == '-' && q[1] == '-') {
            if (q[2] != '>') {
                m_p = q;
                return fail(QStringLiteral("'--' inside a comment"));
            }
            m_p = q + 3;
            return true;
        }
        // The comment's other bytes are checked for UTF-8 validity later, by checkText.
        if (uchar(*q) < 0x20 && !classes().space[uchar(*q)]) {
            m_p = q;
            return fail(QStringLiteral("control character inside a comment"));
        }
        ++q;
    }
}

bool PacketReader::skipProcessingInstruction()
{
    // At "<?".
    m_p += 2;
    Slice target;
    if (!readName(target))
        return false;
    // The target "xml" is reserved in any letter case. Longer targets such as "xml-stylesheet" are
    // ordinary instructions.
    if (target.size == 3 && (target.ptr[0] | 0x20) == 'x' && (target.ptr[1] | 0x20) == 'm'
            && (target.ptr[2] | 0x20) == 'l')
        return fail(QStringLiteral("XML declaration not at the start of the data packet"));
    for (const char *q = m_p; m_end - q >= 2; ++q) {
        if (q[0] == '?' && q[1] == '>') {
            m_p = q + 2;
            return true;
        }
    }
    m_p = m_end;
    return failEnd();
}

bool PacketReader::skipCdata()
{
    // At "<![CDATA[".
    for (const char *q = m_p + 9; m_end - q >= 3; ++q) {
        if (q[0] == ']' && q[1] == ']' && q[2] == '>') {
            m_p = q + 3;
            return true;
        }
    }
    m_p = m_end;
    return failEnd();
}

// Character data up to the next '<': checked for valid references and characters.
bool PacketReader::skipText()
{
    const char *q = m_p;
    while (q < m_end && *q != '<') {
        const uchar c = uchar(*q);
        if (c == '&') {
            if (!readReference(q, nullptr))
                return false;
            continue;
        }
        // White space is allowed in text. Other control bytes are rejected, while bytes from 0x80
        // up pass to the UTF-8 check.
        if (c < 0x20 && !classes().space[c]) {
            m_p = q;
            return fail(QStringLiteral("control character in the data packet"));
        }
        ++q;
    }
    m_p = q;
    return true;
}

// Skips white space, comments and processing instructions (and, inside elements,
// text and CDATA); stops at the next tag or the end.
bool PacketReader::skipMisc(bool allowText)
{
    for (;;) {
        if (allowText) {
            if (!skipText())
                return false;
        } else {
            skipSpace();
        }
        if (m_p >= m_end)
            return true;
        // Reached with allowText false, in the prolog or after the root, where any non-space text
        // is an error.
        if (*m_p != '<')
            return fail(QStringLiteral("text outside the DATAPACKET element"));
        if (startsWith("<!--")) {
            if (!skipComment())
                return false;
        } else if (startsWith("<?")) {
            if (!skipProcessingInstruction())
                return false;
        } else if (allowText && startsWith("<![CDATA[")) {
            if (!skipCdata())
                return false;
        } else {
            // Any other '<' is an element's start or end tag, or other markup that nextNode
            // handles.
            return true;
        }
    }
}

// Inside `parent`: moves to its next child element (child = its name, the tag's
// attributes not yet read) or reads its end tag (ended = true).
bool PacketReader::nextNode(const Slice &parent, Slice &child, bool &ended)
{
    if (!skipMisc(true))
        return false;
    if (m_p >= m_end)
        return failEnd();
    if (startsWith("</")) {
        m_p += 2;
        Slice name;
        if (!readName(name))
            return false;
        skipSpace();
        if (!expect('>', "'>' expected at the end of an end tag"))
            return false;
        // Only the direct parent may be closed here, so mismatched nesting is caught at the first
        // wrong end tag.
        if (!name.equals(parent))
            return fail(QStringLiteral("end tag </%1> does not close <%2>")
                        .arg(name.toString(), parent.toString()));
        ended = true;
        return true;
    }
    // "<!" that is neither a comment nor CDATA, e.g. a declaration inside an element.
    if (startsWith("<!"))
        return fail(QStringLiteral("unexpected markup declaration"));
    // Steps over '<' and reads the child's name. The caller then reads its attributes.
    ++m_p;
    ended = false;
    return readName(child);
}

bool PacketReader::skipContent(const Slice &name, int depth)
{
    // depth counts from the root (1) through METADATA, FIELDS and FIELD, which pass 2, 3 and 4.
    if (depth > maxDepth)
        return fail(QStringLiteral("elements nested too deeply"));
    for (;;) {
        Slice child;
        bool ended = false;
        if (!nextNode(name, child, ended))
            return false;
        if (ended)
            return true;
        if (!skipElement(child, depth + 1))
            return false;
    }
}

// After the name of a start tag: checks and skips the whole element.
bool PacketReader::skipElement(const Slice &name, int depth)
{
    bool selfClosing = false;
    if (!readAttributes(nullptr, selfClosing))
        return false;
    return selfClosing || skipContent(name, depth);
}

bool PacketReader::readDeclaration()
{
    // At "<?xml" followed by white space.
    m_p += 5;
    std::vector<Slice> seen;
    for (;;) {
        skipSpace();
        if (startsWith("?>")) {
            m_p += 2;
            return true;
        }
        Slice name;
        if (!readName(name))
            return false;
        skipSpace();
        if (!expect('=', "'=' expected in the XML declaration"))
            return false;
        skipSpace();
        Slice raw;
        bool special = false;
        if (!readAttributeValue(raw, special))
            return false;
        // Only the encoding pseudo-attribute is checked, and only for byte input. Text that came
        // in as a QString is already decoded, so whatever encoding it declares is irrelevant.
        if (name.equals("encoding") && !m_unicodeInput) {
            const QString encoding = raw.toString().toLower();
            // "utf-8" and "utf8" are accepted in any case; any other encoding name fails.
            if (encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
                return fail(QStringLiteral("unsupported encoding %1").arg(raw.toString()));
        }
    }
}

bool PacketReader::readMetadata(const Slice &name)
{
    bool selfClosing = false;
    if (!readAttributes(nullptr, selfClosing))
        return false;
    if (selfClosing)
        return true;
    for (;;) {
        Slice child;
        bool ended = false;
        if (!nextNode(name, child, ended))
            return false;
        if (ended)
            return true;
        if (child.equals("FIELDS")) {
            if (m_haveFields)
                return fail(QStringLiteral("METADATA holds more than one FIELDS"));
            if (!readFields(child))
                return false;
        } else if (!skipElement(child, 2)) {       // PARAMS and the like
            return false;
        }
    }
}

bool PacketReader::readFields(const Slice &name)
{
    // Set before reading, so a self-closing or empty FIELDS still counts, and a second FIELDS is
    // rejected.
    m_haveFields = true;
    bool selfClosing = false;
    if (!readAttributes(nullptr, selfClosing))
        return false;
    if (selfClosing)
        return true;
    for (;;) {
        Slice child;
        bool ended = false;
        if (!nextNode(name, child, ended))
            return false;
        if (ended)
            return true;
        if (child.equals("FIELD")) {
            if (!readField(child))
                return false;
        } else if (!skipElement(child, 3)) {
            return false;
        }
    }
}

bool PacketReader::readField(const Slice &name)
{
    // Drops the previous field's decoded copies. Their slices were used only inside that readField
    // call.
    m_decodedCopies.clear();
    // A size of -1 marks an absent attribute, so it can be told apart from an empty value "" (size
    // 0).
    std::vector<std::pair<Slice, Slice>> wanted = {
        {Slice{"attrname", 8}, Slice{nullptr, -1}},
        {Slice{"fieldtype", 9}, Slice{nullptr, -1}},
        {Slice{"WIDTH", 5}, Slice{nullptr, -1}},
        {Slice{"DECIMALS", 8}, Slice{nullptr, -1}},
        {Slice{"SUBTYPE", 7}, Slice{nullptr, -1}},
    };
    const char *tagStart = m_p;
    bool selfClosing = false;
    if (!readAttributes(&wanted, selfClosing))
        return false;
    const Slice attrName = wanted[0].second;
    const Slice fieldType = wanted[1].second;
    const Slice width = wanted[2].second;
    const Slice decimals = wanted[3].second;
    const Slice subtype = wanted[4].second;

    const char *tagEnd = m_p;
    // The tag is already read. m_p goes back to its start so that field errors point at the FIELD
    // tag, and it is restored at tagEnd once the field is accepted.
    m_p = tagStart;                  // report problems of the field at its tag
    if (attrName.size <= 0)
        return fail(QStringLiteral("FIELD without attrname"));
    const QString fieldName = attrName.toString();
    m_where = QStringLiteral("field %1").arg(fieldName);
    // An empty fieldtype passes this check and then fails below as an unknown fieldtype.
    if (fieldType.size < 0)
        return fail(QStringLiteral("FIELD without fieldtype"));
    if (fieldName == QLatin1String("RowState"))
        return fail(QStringLiteral("a field may not be named RowState"));
    // Names are compared case-insensitively, so "Id" and "ID" cannot both be fields.
    for (const FieldDef &other : std::as_const(m_fields)) {
        if (other.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("field %1 described twice").arg(fieldName));
    }
    qint64 widthValue = 0;
    qint64 decimalsValue = 0;
    // WIDTH and DECIMALS must be whole numbers from 0 to INT_MAX.
    if (width.size >= 0 && !valueparse::parseInteger(width.ptr, width.ptr + width.size, 0,
                                                     std::numeric_limits<int>::max(),
                                                     widthValue))
        return fail(QStringLiteral("WIDTH is not a non-negative integer"));
    if (decimals.size >= 0
            && !valueparse::parseInteger(decimals.ptr, decimals.ptr + decimals.size, 0,
                                         std::numeric_limits<int>::max(), decimalsValue))
        return fail(QStringLiteral("DECIMALS is not a non-negative integer"));

    FieldDef def;
    def.name = fieldName;
    PacketColumn column;
    column.name = QByteArray(attrName.ptr, attrName.size);
    // For example, attrname "NAME" gives the prefix NAME=" with prefixSize 6. A name of 31 bytes
    // or more gets no prefix and always takes the slow path.
    if (isPlainName(attrName) && attrName.size + 2 <= qsizetype(sizeof column.prefix)) {
        std::memcpy(column.prefix, attrName.ptr, size_t(attrName.size));
        column.prefix[attrName.size] = '=';
        column.prefix[attrName.size + 1] = '"';
        column.prefixSize = int(attrName.size + 2);
    }
    // Each packet integer type is stored in a FieldType wide enough for its range, e.g. ui1 in
    // Int16 and ui4 in Int64. Values outside the range are rejected when read.
    const auto integer = [&](FieldType type, qint64 min, qint64 max) {
        def.type = type;
        column.kind = Kind::Integer;
        column.min = min;
        column.max = max;
    };
    if (fieldType.equals("string") || fieldType.equals("string.uni")) {
        def.type = FieldType::String;
        def.size = int(widthValue);
        column.kind = Kind::Text;
    } else if (fieldType.equals("i1")) {
        integer(FieldType::Int16, -128, 127);
    } else if (fieldType.equals("ui1")) {
        integer(FieldType::Int16, 0, 255);
    } else if (fieldType.equals("i2")) {
        integer(FieldType::Int16, -32768, 32767);
    } else if (fieldType.equals("ui2")) {
        integer(FieldType::Int32, 0, 65535);
    } else if (fieldType.equals("i4")) {
        integer(FieldType::Int32, std::numeric_limits<qint32>::min(),
                std::numeric_limits<qint32>::max());
    } else if (fieldType.equals("ui4")) {
        integer(FieldType::Int64, 0, std::numeric_limits<quint32>::max());
    } else if (fieldType.equals("i8")) {
        integer(FieldType::Int64, std::numeric_limits<qint64>::min(),
                std::numeric_limits<qint64>::max());
    } else if (fieldType.equals("r8") || fieldType.equals("r4")) {
        // Only r8 with SUBTYPE exactly "Money" becomes Currency; r4 is always Float.
        def.type = fieldType.equals("r8") && subtype.equals("Money") ? FieldType::Currency
                                                                      : FieldType::Float;
        column.kind = Kind::Real;
    } else if (fieldType.equals("fixed")) {
        def.type = FieldType::Bcd;
        def.size = int(widthValue);
        def.scale = int(decimalsValue);
        column.kind = Kind::Real;
    } else if (fieldType.equals("boolean")) {
        def.type = FieldType::Boolean;
        column.kind = Kind::Boolean;
    } else if (fieldType.equals("date")) {
        def.type = FieldType::Date;
        column.kind = Kind::Date;
    } else if (fieldType.equals("time")) {
        def.type = FieldType::Time;
        column.kind = Kind::Time;
    } else if (fieldType.equals("dateTime")) {
        def.type = FieldType::DateTime;
        column.kind = Kind::DateTime;
    } else if (fieldType.equals("bin.hex")) {
        def.type = FieldType::Bytes;
        column.kind = Kind::Bytes;
    } else {
        return fail(QStringLiteral("unknown fieldtype %1").arg(fieldType.toString()));
    }
    m_fields.append(def);
    m_columns.push_back(std::move(column));
    m_where.clear();
    m_p = tagEnd;
    // A non-self-closing FIELD's content is validated and skipped.
    return selfClosing || skipContent(name, 4);
}

bool PacketReader::readRowData(const Slice &name, DataSet &out)
{
    bool selfClosing = false;
    if (!readAttributes(nullptr, selfClosing))
        return false;
    DataSetBuilder::Data &data = DataSetBuilder::data(out);
    // Indexes data.columns by field position, so it relies on setFields having given the data one
    // column per field, in the same order.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].store = &data.columns[i];
    // Validates everything up to the first row. A fully checked row may then set m_checkedTo
    // straight to its end, which is right only if every byte before it was already checked.
    if (!checkText(m_p))
        return false;
    if (!selfClosing) {
        for (;;) {
            Slice child;
            bool ended = false;
            const char *rowStart = m_p;
            // Also covers the white space, comments and text between rows.
            if (!nextNode(name, child, ended) || !checkText(m_p))
                return false;
            if (ended)
                break;
            if (!child.equals("ROW")) {
                // Elements other than ROW inside ROWDATA are validated and skipped.
                if (!skipElement(child, 2) || !checkText(m_p))
                    return false;
                continue;
            }
            // Caps the number of rows at INT_MAX/2.
            if (m_rowNumber == std::numeric_limits<int>::max() / 2)
                return fail(QStringLiteral("too many rows"));
            bool checked = false;
            if (!readRow(child, checked))
                return false;
            // A row validated on the way needs no rescan, so m_checkedTo jumps to its end.
            if (checked)
                m_checkedTo = m_p;
            else if (!checkText(m_p))
                return false;
            // The first row's length, tag and white space included, is the sample for reserveRows.
            if (m_rowNumber == 1)
                reserveRows(m_p - rowStart);
        }
    }
    for (PacketColumn &c : m_columns)
        c.store->chars.shrinkTo(c.store->charsUsed);    // the room reserved beyond the rows
    data.rows = m_rowNumber;
    // The cursor sits on the first row, or at -1 with atEof set when there are none.
    data.cursor = m_rowNumber > 0 ? 0 : -1;
    data.atEof = m_rowNumber == 0;
    return true;
}

// Room for as many rows as the rest of the packet holds if they are as long as
// the first one, so that the columns are not regrown and copied on the way.
void PacketReader::reserveRows(qsizetype firstRowBytes)
{
    // Rows under 32 bytes get no reservation.
    if (firstRowBytes < 32)
        return;
    // For example, a 100-byte first row with 1,000,000 bytes left estimates 10,000*11/10+16 =
    // 11,016 rows, plus 1 gives 11,017. The estimate is capped at 2^24.
    const qsizetype estimate
            = qMin<qsizetype>((m_end - m_p) / firstRowBytes * 11 / 10 + 16, 1 << 24);
    const size_t rows = size_t(estimate) + 1;
    for (PacketColumn &c : m_columns) {
        DataSetBuilder::Column &store = *c.store;
        store.reserveRows(rows);
        // Text room is reserved as the first row's character count times the rows. A column that
        // was null or empty in the first row reserves none.
        if (store.charsUsed > 0)
            store.chars.grow(store.charsUsed * rows);
    }
}

// At the name of a ROW attribute: reads it and its value. column is the field it
// names, or -1 for the row state (which is checked and ignored); value is the
// decoded value, raw the value as written.
bool PacketReader::readRowAttribute(int predicted, RowAttribute &a, bool &rowStateSeen)
{
    const int columnCount = int(m_columns.size());
    a.column = -1;
    if (!readName(a.name))
        return false;
    skipSpace();
    if (!expect('=', "'=' expected after an attribute name"))
        return false;
    skipSpace();
    bool special = false;
    if (!readAttributeValue(a.raw, special) || !decodeValue(a.raw, special, a.value))
        return false;
    // Attributes normally come in field order: the next field is tried first.
    for (int k = 0; k < columnCount; ++k) {
        int i = predicted + k;
        if (i >= columnCount)
            i -= columnCount;
        if (a.name.equals(m_columns[size_t(i)].name)) {
            a.column = i;
            return true;
        }
    }
    // RowState is the only attribute allowed that names no field. It is checked for repeats and
    // its value is ignored.
    if (!a.name.equals("RowState")) {
        m_p = a.name.ptr;
        return fail(QStringLiteral("ROW %1: attribute %2 names no field")
                    .arg(m_rowNumber).arg(a.name.toString()));
    }
    if (rowStateSeen) {
        m_p = a.name.ptr;
        return fail(QStringLiteral("ROW %1: attribute RowState repeated").arg(m_rowNumber));
    }
    rowStateSeen = true;
    return true;
}

// One ROW: each attribute's value is appended to its field's column; the fields
// the row leaves out get a null. checked tells whether every byte of the row has
// been checked as UTF-8 on the way (each attribute taken in one step).
bool PacketReader::readRow(const Slice &name, bool &checked)
{
    checked = true;
    const ByteClasses &t = classes();
    const int row = m_rowNumber;
    // row (0-based) is the stamp for repeat checks. m_rowNumber is now the 1-based number shown in
    // error texts.
    ++m_rowNumber;                   // counted from 1 in the error texts
    const int columnCount = int(m_columns.size());
    int predicted = 0;
    int filled = 0;
    bool rowStateSeen = false;
    for (;;) {
        const char *p = m_p;
        while (p < m_end && t.space[uchar(*p)])
            ++p;
        if (p >= m_end) {
            m_p = p;
            return failEnd();
        }
        // '>' means the ROW has content. skipContent reads it without validating UTF-8, so the row
        // is not counted as checked.
        if (*p == '/' || *p == '>') {
            m_p = p + 1;
            if (*p == '>')
                checked = false;
            if (*p == '/' ? !expect('>', "'>' expected after '/'") : !skipContent(name, 3))
                return false;
            break;
        }
        // Also catches a first attribute glued to the tag name, since the name was just read.
        if (p == m_p) {
            m_p = p;
            return fail(QStringLiteral("white space expected between attributes"));
        }
        // The usual attribute: the next field's name, '="' and a value without
        // references or line breaks, taken in one step.
        const char *valueBegin = nullptr;
        const char *valueEnd = nullptr;
        int column = -1;
        // After the last field there is no next field to predict, so only the slow path applies.
        if (predicted < columnCount) {
            const PacketColumn &c = m_columns[size_t(predicted)];
            if (c.prefixSize > 0 && startsWithPrefix(p, m_end, c)) {
                const char *begin = p + c.prefixSize;
                const char *stop = findValueStop(begin, m_end, '"');
                // The fast path applies only to a double-quoted value that reaches its '"' with no
                // '&', '<' or control byte. Otherwise the slow path reads the attribute from p
                // again.
                if (stop < m_end && *stop == '"') {
                    column = predicted;
                    valueBegin = begin;
                    valueEnd = stop;
                    m_p = stop + 1;
                }
            }
        }
        RowAttribute slow;
        if (column < 0) {
            // The slow path validates through readAttributeValue, not through the UTF-8 readers,
            // so the row is no longer counted as checked.
            m_p = p;
            checked = false;
            if (!readRowAttribute(predicted, slow, rowStateSeen))
                return false;
            if (slow.column < 0)
                continue;            // the row state
            column = slow.column;
            valueBegin = slow.value.ptr;
            valueEnd = slow.value.ptr + slow.value.size;
        }
        PacketColumn &c = m_columns[size_t(column)];
        if (c.stamp == row) {
            m_p = p;
            return fail(QStringLiteral("ROW %1: attribute %2 repeated")
                        .arg(m_rowNumber).arg(QString::fromUtf8(c.name)));
        }
        c.stamp = row;
        ++filled;
        // The next attribute is expected to name the following field.
        predicted = column + 1;
        // A decoded value lies in the scratch buffer: read no further than its end.
        const char *readLimit = slow.column >= 0 ? valueEnd : m_end;
        if (!appendValue(c, valueBegin, valueEnd, readLimit)) {
            // With the error already set, the column could not take more text, and that message
            // stands.
            if (!m_error.isEmpty())
                return false;
            // Tells invalid UTF-8 apart from a value of the wrong form. For a decoded value the
            // bad byte is in the scratch buffer, so the position reported is the start of the raw
            // value.
            const char *bad = utf8text::findInvalid(valueBegin, valueEnd, true);
            if (bad != valueEnd)
                return failUtf8(slow.column >= 0 ? slow.raw.ptr : bad);
            m_p = slow.column >= 0 ? slow.raw.ptr : valueBegin;
            const Slice value{valueBegin, valueEnd - valueBegin};
            const QString shown = value.size > 40
                    ? Slice{value.ptr, 40}.toString() + QStringLiteral("...")
                    : value.toString();
            return fail(QStringLiteral("ROW %1: value \"%2\" of field %3 is not %4")
                        .arg(m_rowNumber)
                        .arg(shown, QString::fromUtf8(c.name), expectedForm(c.kind)));
        }
    }
    // Appends a null to every column the row did not set, so all columns stay as long as the row
    // count.
    if (filled < columnCount) {
        for (PacketColumn &c : m_columns) {
            if (c.stamp != row)
                c.store->appendNull();
        }
    }
    return true;
}

// Appends the value to the column; false when it does not parse as the field's
// type or is not valid UTF-8 (or, with the error set, when the column cannot hold
// more text). Text is read up to readLimit at most.
bool PacketReader::appendValue(PacketColumn &c, const char *p, const char *end,
                               const char *readLimit)
{
    DataSetBuilder::Column &store = *c.store;
    switch (c.kind) {
    case Kind::Text: {
        // UTF-8 never yields more UTF-16 units than it has bytes, so room for end-p units is
        // enough for the value.
        char16_t *const start = store.textRoom(size_t(end - p));
        const char16_t *out = utf8text::widen(p, end, readLimit, start, true);
        if (!out)
            return false;            // not valid UTF-8
        if (!store.appendText(size_t(out - start)))
            return fail(QStringLiteral("too much text in field %1")
                        .arg(QString::fromUtf8(c.name)));
        return true;
    }
    case Kind::Integer: {
        qint64 v = 0;
        if (!valueparse::parseInteger(p, end, c.min, c.max, v))
            return false;
        store.appendInt(v);
        return true;
    }
    case Kind::Real: {
        double v = 0;
        if (!valueparse::parseNumber(p, end, v))
            return false;
        store.appendReal(v);
        return true;
    }
    case Kind::Boolean:
        // Only the exact uppercase words TRUE and FALSE are accepted.
        if (end - p == 4 && std::memcmp(p, "TRUE", 4) == 0)
            store.appendInt(1);
        else if (end - p == 5 && std::memcmp(p, "FALSE", 5) == 0)
            store.appendInt(0);
        else
            return false;
        return true;
    case Kind::Date: {
        qint64 julianDay = 0;
        // readDate advances p. The date must take the whole value, and it is stored as a Julian
        // day number.
        if (!valueparse::readDate(p, end, false, julianDay) || p != end)
            return false;
        store.appendInt(julianDay);
        return true;
    }
    case Kind::Time: {
        int msecs = 0;
        if (!valueparse::readTime(p, end, msecs) || p != end)
            return false;
        store.appendInt(msecs);
        return true;
    }
    case Kind::DateTime: {
        qint64 julianDay = 0;
        int msecs = 0;
        // The date is followed by 'T' or a blank, then the time.
        if (!valueparse::readDate(p, end, false, julianDay) || p == end
                || (*p != 'T' && *p != ' '))
            return false;
        ++p;
        if (!valueparse::readTime(p, end, msecs))
            return false;
        // The milliseconds are optional and may follow a '.'. For example, "123" or ".123" after
        // the time adds 123 ms, while fewer or more than three digits fail.
        if (p < end && *p == '.')
            ++p;
        if (p != end) {
            int millis = 0;
            if (!valueparse::readDigits(p, end, 3, millis) || p + 3 != end)
                return false;
            msecs += millis;
        } else if (p[-1] == '.') {
            return false;
        }
        store.appendInt(packedDateTime(julianDay, msecs));
        return true;
    }
    case Kind::Bytes: {
        // Two hex digits per byte, so an odd length fails; "4A" gives one byte of 4*16+10.
        if ((end - p) % 2 != 0)
            return false;
        QByteArray bytes((end - p) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int high = hexDigit(p[2 * i]);
            const int low = hexDigit(p[2 * i + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes[i] = char(high * 16 + low);
        }
        store.appendBlob(std::move(bytes));
        return true;
    }
    }
    return false;
}

bool PacketReader::read(DataSet &out)
{
    // Skips a UTF-8 byte order mark.
    if (startsWith("\xEF\xBB\xBF"))
        m_p += 3;
    // Treated as the XML declaration only when "<?xml" is followed by white space. Anything else
    // after "<?" is left to skipMisc as a processing instruction.
    if (startsWith("<?xml") && m_end - m_p > 5 && (classes().space[uchar(m_p[5])])) {
        if (!readDeclaration())
            return false;
    }
    if (!skipMisc(false))
        return false;
    if (m_p >= m_end)
        return fail(QStringLiteral("the data packet is empty"));
    // DOCTYPE is refused outright, so no entity beyond the five predefined ones can be declared.
    if (startsWith("<!DOCTYPE"))
        return fail(QStringLiteral("document type declarations are not accepted"));
    ++m_p;
    Slice root;
    if (!readName(root))
        return false;
    if (!root.equals("DATAPACKET"))
        return fail(QStringLiteral("the root element is %1, not DATAPACKET")
                    .arg(root.toString()));
    bool selfClosing = false;
    if (!readAttributes(nullptr, selfClosing))
        return false;
    bool haveRowData = false;
    bool haveMetadata = false;
    while (!selfClosing) {
        Slice child;
        bool ended = false;
        if (!nextNode(root, child, ended))
            return false;
        if (ended)
            break;
        if (child.equals("METADATA")) {
            if (haveMetadata)
                return fail(QStringLiteral("more than one METADATA"));
            haveMetadata = true;
            if (!readMetadata(child))
                return false;
            // The fields are handed to the DataSet once METADATA ends. readRowData then relies on
            // them being there.
            if (m_haveFields)
                out.setFields(m_fields);
        } else if (child.equals("ROWDATA")) {
            // Rows can be stored only once their fields are known.
            if (!m_haveFields)
                return fail(QStringLiteral("ROWDATA before METADATA/FIELDS"));
            if (haveRowData)
                return fail(QStringLiteral("more than one ROWDATA"));
            haveRowData = true;
            if (!readRowData(child, out))
                return false;
        } else if (!skipElement(child, 1)) {
            return false;
        }
    }
    if (!m_haveFields)
        return fail(QStringLiteral("no METADATA/FIELDS"));
    if (!skipMisc(false))
        return false;
    // Only white space, comments and processing instructions may follow the root element.
    if (m_p != m_end)
        return fail(QStringLiteral("content after the end of DATAPACKET"));
    // Validates whatever m_checkedTo has not reached yet: everything when there was no ROWDATA,
    // otherwise the bytes after the last row.
    return checkText(m_end);
}

} // namespace

bool decodeDataPacket(const QByteArray &xmlUtf8, DataSet &target, QString *error)
{
    // Building into a fresh DataSet leaves target unchanged when the packet fails.
    DataSet result;
    PacketReader reader(xmlUtf8.constData(), xmlUtf8.size(), false);
    if (!reader.read(result)) {
        if (error)
            *error = reader.errorText();
        return false;
    }
    result.first();
    target.assignFrom(std::move(result));
    return true;
}

bool decodeDataPacket(const QString &xml, DataSet &target, QString *error)
{
    // Text input is re-encoded as UTF-8 and read with unicodeInput set, so its encoding
    // declaration is not checked.
    const QByteArray utf8 = xml.toUtf8();
    DataSet result;
    PacketReader reader(utf8.constData(), utf8.size(), true);
    if (!reader.read(result)) {
        if (error)
            *error = reader.errorText();
        return false;
    }
    result.first();
    target.assignFrom(std::move(result));
    return true;
}

} // namespace orvan
