/*
 * Decodes a JSON table into a DataSet in one pass over the text. The table is an object whose
 * "table" member is an array of column descriptors and whose other members are column arrays named
 * after those columns. JsonTableParser turns the descriptors into ColumnSpecs and the dataset's
 * fields, then sends each column array through a typed reader straight into DataSetBuilder's
 * column storage. Members written before "table" are remembered by position and read once the
 * descriptors exist. Every described column must appear exactly once, all columns must hold the
 * same number of values, and only the first error message is kept. decodeInto builds into a
 * separate DataSet, so the target changes only on success.
 */
#include "tabledecoder.h"

#include "datasetstorage.h"
#include "jsoncheck.h"
#include "jsonscan.h"
#include "utf8text.h"
#include "valueparse.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvan {

namespace {

using Column = DataSetBuilder::Column;

// What a descriptor yields for one column: the field definition given to the dataset and, for
// integer columns, the bounds readIntegers checks each value against. min and max stay 0 for other
// types and are not read for them.
struct ColumnSpec
{
    FieldDef def;
    qint64 min = 0;          // range of an integer column
    qint64 max = 0;
};

// Maps a descriptor's DataType code to a field type, and for the three integer types sets the full
// range of that width (Int16 gives -32768..32767). Several codes share a type. Any code not listed
// returns false, which readDescriptor reports as an unknown DataType.
bool fieldFromDataType(int dataType, ColumnSpec &info)
{
    FieldDef &def = info.def;
    switch (dataType) {
    case 1:
    case 26:
        def.type = FieldType::String;
        return true;
    case 4:
        def.type = FieldType::Boolean;
        return true;
    case 5:
        def.type = FieldType::Int16;
        info.min = std::numeric_limits<qint16>::min();
        info.max = std::numeric_limits<qint16>::max();
        return true;
    case 6:
        def.type = FieldType::Int32;
        info.min = std::numeric_limits<qint32>::min();
        info.max = std::numeric_limits<qint32>::max();
        return true;
    case 18:
        def.type = FieldType::Int64;
        info.min = std::numeric_limits<qint64>::min();
        info.max = std::numeric_limits<qint64>::max();
        return true;
    case 7:
        def.type = FieldType::Float;
        return true;
    case 25:
        def.type = FieldType::Currency;
        return true;
    case 8:
        def.type = FieldType::Bcd;
        return true;
    case 2:
        def.type = FieldType::Date;
        return true;
    case 10:
        def.type = FieldType::Time;
        return true;
    case 11:
    case 24:
        def.type = FieldType::DateTime;
        return true;
    case 33:
        def.type = FieldType::Bytes;
        return true;
    default:
        return false;
    }
}

inline bool isDigit(char c)
{
    // Unsigned wraparound makes one comparison cover both bounds: a space (32) gives 32 - 48,
    // which wraps to a huge unsigned value and fails, and so does any byte above '9'.
    return unsigned(c) - '0' <= 9;
}

inline bool isSpace(char c)
{
    // Only the four whitespace bytes JSON allows between tokens are skipped.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A number as written: its text, whether it is an integer literal (no
// fraction, no exponent) and its value as a double (infinite when too large).
struct Number
{
    const char *begin = nullptr;
    const char *end = nullptr;
    // A '.' or an exponent clears this, so 1e3 and 7.0 are not integral here even though their
    // values are whole; integerOf handles them separately.
    bool integral = true;
    double value = 0;
};

// Integers in the forms a JSON reader takes them: an integer literal, or any
// number with an integral value (7.0, 1e3) that fits in 64 bits.
bool integerOf(const Number &n, qint64 &out, const char *&why)
{
    // An integer literal is parsed from its text, not from value, so digits beyond double
    // precision (2^53 + 1 = 9007199254740993) keep their exact value.
    if (n.integral) {
        if (!valueparse::parseInteger(n.begin, n.end, std::numeric_limits<qint64>::min(),
                                      std::numeric_limits<qint64>::max(), out)) {
            why = "integer out of range";
            return false;
        }
        return true;
    }
    // Otherwise the value decides. 1e3 gives 1000 and is accepted, 7.5 fails the floor test, and
    // an infinite value such as 1e400 skips that test and fails the range test below.
    const double d = n.value;
    if (std::isfinite(d) && d != std::floor(d)) {
        why = "integer with a fraction";
        return false;
    }
    // The upper bound 2^63 is exclusive, because 2^63 is itself a double that does not fit.
    // Writing the test as a negation means a NaN fails it too.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
        why = "integer out of range";
        return false;
    }
    out = qint64(d);
    return true;
}

// One pass over the text of a JSON table: the descriptors, then each column's
// array straight into the dataset's storage of that column.
class JsonTableParser
{
public:
    // The parser reads the text but does not own it, so begin..begin+size must stay readable while
    // the parser is in use.
    JsonTableParser(const char *begin, qsizetype size)
        : m_begin(begin)
        , m_p(begin)
        , m_end(begin + size)
    { }

    bool parse(DataSet &result);
    const QString &error() const { return m_error; }
    // The text is the decoder's own: the pages read are given back on the way.
    void releaseAsRead() { m_releaseFrom = m_begin; }

private:
    // --- errors ----------------------------------------------------------
    bool syntaxError(const char *what)
    {
        // Only the first error is kept, so failures reported later on the way out do not overwrite
        // it. The offset is where m_p stands when the call is made.
        if (m_error.isEmpty())
            m_error = QStringLiteral("not valid JSON (%1 at offset %2)")
                          .arg(QLatin1String(what))
                          .arg(m_p - m_begin);
        return false;
    }
    bool tableError(const QString &text)
    {
        if (m_error.isEmpty())
            m_error = text;
        return false;
    }
    // A value of the wrong form in a column; an invalid one is a syntax error.
    bool cellError(int column, size_t row, const char *why)
    {
        // The value is first checked as JSON. If it is malformed, skipValue sets a syntax error,
        // which wins because only the first error is kept. m_p is put back to the value's start
        // afterwards.
        const char *at = m_p;
        if (!skipValue(0))
            return false;
        m_p = at;
        return tableError(QStringLiteral("column \"%1\", row %2: %3")
                              .arg(m_specs.at(column).def.name)
                              .arg(row + 1)
                              .arg(QLatin1String(why)));
    }

    // --- lexical ---------------------------------------------------------
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    bool atChar(char c)
    {
        return m_p < m_end && *m_p == c;
    }
    bool literal(const char *word, qsizetype length)
    {
        // The length check runs first, so memcmp never reads past m_end on a short tail.
        if (m_end - m_p < length || std::memcmp(m_p, word, size_t(length)) != 0)
            return syntaxError("invalid value");
        m_p += length;
        return true;
    }
    // After a value inside an array: true with more = whether another follows.
    bool arrayNext(bool &more)
    {
        skipSpace();
        if (atChar(',')) {
            ++m_p;
            skipSpace();
            more = true;
            return true;
        }
        if (atChar(']')) {
            ++m_p;
            more = false;
            return true;
        }
        return syntaxError("expected ',' or ']'");
    }
    bool skipValue(int depth);
    bool readNumber(Number &n);
    bool readString(QByteArray &utf8);
    bool readStringText(QString &text);
    bool stringSpan(const char *&begin, const char *&end);

    // --- table -----------------------------------------------------------
    bool readDescriptors();
    bool readDescriptor(int index, QSet<QString> &foldedNames);
    bool readMember(const QString &name);
    bool readColumn(int column);
    // The cells of one column up to its closing bracket: each a null or a value
    // that readCell reads and appends (false when it set an error).
    template <class ReadCell> bool readCells(Column &c, ReadCell readCell);
    bool readTexts(int column, Column &c);
    bool readIntegers(int column, Column &c);
    bool readReals(int column, Column &c);
    bool readBooleans(int column, Column &c);
    bool readDates(int column, Column &c);
    bool readBlobs(int column, Column &c);
    bool appendTextUtf8(Column &c, const char *p, const char *end, const char *readLimit);

    void releaseRead();

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const char *m_releaseFrom = nullptr;   // the text before has been given back
    QString m_error;

    bool m_haveDescriptors = false;
    QVector<ColumnSpec> m_specs;
    QHash<QString, int> m_columnOf;
    std::vector<bool> m_seen;
    qint64 m_rows = -1;               // rows of the first column read
    DataSetBuilder::Data *m_data = nullptr;
    QByteArray m_scratch;
};

// --- lexical -------------------------------------------------------------------

bool JsonTableParser::skipValue(int depth)
{
    // jsonscan::checkValue returns the end of the value, or null with a fault. On null, m_p is
    // moved by the fault's offset so the syntax error names the position of the problem.
    skipSpace();
    jsonscan::JsonFault fault;
    const char *end = jsonscan::checkValue(m_p, m_end, depth, fault);
    if (!end) {
        m_p += fault.offset;
        return syntaxError(fault.what);
    }
    m_p = end;
    return true;
}

// At a quote: the bytes between the string's quotes (escapes not decoded yet).
bool JsonTableParser::stringSpan(const char *&begin, const char *&end)
{
    // m_p must be at the opening quote. end is the closing quote that jsonscan::findStringEnd
    // finds, and a null from it becomes a syntax error.
    begin = m_p + 1;
    end = jsonscan::findStringEnd(begin, m_end);
    if (!end)
        return syntaxError("unterminated string or control character in a string");
    return true;
}

// At a quote: the decoded text in UTF-8; moves past the closing quote.
bool JsonTableParser::readString(QByteArray &utf8)
{
    const char *begin = nullptr;
    const char *end = nullptr;
    if (!stringSpan(begin, end))
        return false;
    // unescape writes into a buffer sized at the escaped length plus slack and returns the end of
    // its output; the size is then cut to that end. The UTF-8 check runs on the decoded bytes, so
    // text produced by escapes is checked too.
    utf8.resize(end - begin + 16);
    char *out = jsonscan::unescape(begin, end, utf8.data(), false);
    if (!out)
        return syntaxError("invalid escape in a string");
    utf8.truncate(out - utf8.constData());
    if (utf8text::findInvalid(utf8.constData(), out) != out)
        return syntaxError("invalid UTF-8 in a string");
    // m_p moves only on success, so after an error it still points at the opening quote.
    m_p = end + 1;
    return true;
}

bool JsonTableParser::readStringText(QString &text)
{
    // Decodes through the shared m_scratch buffer, so whatever m_scratch held before is
    // overwritten.
    if (!readString(m_scratch))
        return false;
    text = QString::fromUtf8(m_scratch);
    return true;
}

// A JSON number at m_p: checks the grammar and computes the value; exact for
// the usual prices and amounts (up to 15 significant digits and exponents within
// ±22), otherwise through the standard conversion.
bool JsonTableParser::readNumber(Number &n)
{
    const char *p = m_p;
    n.begin = p;
    const bool negative = p < m_end && *p == '-';
    if (negative)
        ++p;
    if (p == m_end || !isDigit(*p))
        return syntaxError("invalid value");
    // Up to 19 digits are gathered into the mantissa. Later digits only clear exact, and the value
    // then comes from std::from_chars.
    quint64 mantissa = 0;
    int digits = 0;
    int exponent = 0;
    bool exact = true;
    // A leading zero stands alone: in "012" only the "0" is read, and the caller's next check
    // meets the '1'.
    if (*p == '0') {
        ++p;
    } else {
        for (; p < m_end && isDigit(*p); ++p) {
            if (digits < 19) {
                mantissa = mantissa * 10 + unsigned(*p - '0');
                ++digits;
            } else {
                exact = false;
            }
        }
    }
    n.integral = true;
    if (p < m_end && *p == '.') {
        n.integral = false;
        ++p;
        if (p == m_end || !isDigit(*p))
            return syntaxError("invalid number");
        // Each fraction digit that is kept lowers the exponent by one: "12.50" gives mantissa 1250
        // and exponent -2.
        for (; p < m_end && isDigit(*p); ++p) {
            if (digits < 19) {
                mantissa = mantissa * 10 + unsigned(*p - '0');
                ++digits;
                --exponent;
            } else {
                exact = false;
            }
        }
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        n.integral = false;
        ++p;
        bool negativeExponent = false;
        if (p < m_end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        if (p == m_end || !isDigit(*p))
            return syntaxError("invalid number");
        int e = 0;
        for (; p < m_end && isDigit(*p); ++p) {
            // e stops growing once it reaches six digits, so it cannot overflow an int; an
            // exponent that large fails the fast-path test anyway.
            if (e < 100000)
                e = e * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -e : e;
    }
    n.end = p;
    m_p = p;
    // A mantissa up to 2^53 is an exact double, and so are the powers 10^0..10^22. One
    // multiplication or division therefore gives the correctly rounded result: 1250 / 10^2 = 12.5.
    if (exact && mantissa <= (quint64(1) << 53) && exponent >= -22 && exponent <= 22) {
        double v = double(mantissa);
        v = exponent < 0 ? v / valueparse::exactPowersOfTen[-exponent]
                         : v * valueparse::exactPowersOfTen[exponent];
        // "-0" is the integer 0, as JSON readers take it; "-0.0" keeps its sign.
        n.value = negative && !(n.integral && mantissa == 0) ? -v : v;
        return true;
    }
    double v = 0;
    // from_chars parses the same span, sign and exponent included, and must end exactly at n.end.
    const auto result = std::from_chars(n.begin, n.end, v);
    if (result.ec == std::errc::result_out_of_range) {
        // beyond the largest double, or closer to zero than the smallest
        const bool large = exponent + digits > 0;
        v = large ? std::numeric_limits<double>::infinity() : 0.0;
        v = negative ? -v : v;
    } else if (result.ec != std::errc() || result.ptr != n.end) {
        return syntaxError("invalid number");
    }
    n.value = v;
    return true;
}

// --- table ---------------------------------------------------------------------

bool JsonTableParser::parse(DataSet &result)
{
    // A top level that is not an object is still scanned in full, so malformed JSON is reported as
    // a syntax error ahead of the not-an-object message.
    skipSpace();
    if (!atChar('{')) {
        if (!skipValue(0))
            return false;
        skipSpace();
        if (m_p != m_end)
            return syntaxError("garbage at the end");
        return tableError(QStringLiteral("not a JSON object"));
    }
    ++m_p;
    struct Pending
    {
        QString name;
        // Where the member's value starts in the text; it is read again from here once the
        // descriptors are known.
        const char *value;
    };
    QVector<Pending> early;           // columns written before their descriptors
    skipSpace();
    if (atChar('}')) {
        ++m_p;
    } else {
        for (;;) {
            skipSpace();
            if (!atChar('"'))
                return syntaxError("member name expected");
            QString name;
            if (!readStringText(name))
                return false;
            skipSpace();
            if (!atChar(':'))
                return syntaxError("expected ':'");
            ++m_p;
            skipSpace();
            // The descriptors fix the dataset's fields, and m_data then points at the storage
            // readColumn fills. Pending columns are read from their saved positions, and m_p is
            // put back to just after "table".
            if (name == QLatin1String("table")) {
                if (m_haveDescriptors)
                    return tableError(QStringLiteral("member \"table\" appears twice"));
                if (!readDescriptors())
                    return false;
                result.setFields([this] {
                    QVector<FieldDef> fields;
                    fields.reserve(m_specs.size());
                    for (const ColumnSpec &info : std::as_const(m_specs))
                        fields.append(info.def);
                    return fields;
                }());
                m_data = &DataSetBuilder::data(result);
                const char *resume = m_p;
                for (const Pending &pending : std::as_const(early)) {
                    m_p = pending.value;
                    if (!readMember(pending.name))
                        return false;
                }
                m_p = resume;
            } else if (!m_haveDescriptors) {
                // Before the descriptors exist, a column value is only validated and skipped, and
                // its position is kept.
                early.append({name, m_p});
                if (!skipValue(1))
                    return false;
            } else if (!readMember(name)) {
                return false;
            }
            // Only after the descriptors, because members seen earlier are read again from their
            // saved positions.
            if (m_haveDescriptors)
                releaseRead();       // nothing before m_p is read again
            skipSpace();
            if (atChar(',')) {
                ++m_p;
                continue;
            }
            if (atChar('}')) {
                ++m_p;
                break;
            }
            return syntaxError("expected ',' or '}'");
        }
    }
    skipSpace();
    if (m_p != m_end)
        return syntaxError("garbage at the end");
    if (!m_haveDescriptors)
        return tableError(QStringLiteral("no \"table\" array of column descriptors"));
    // Every described column must have had its own member.
    for (int c = 0; c < m_specs.size(); ++c) {
        if (!m_seen[size_t(c)])
            return tableError(QStringLiteral("column \"%1\" has no values")
                                  .arg(m_specs.at(c).def.name));
    }
    // m_rows is still -1 when no column was read, which gives an empty dataset with cursor -1 that
    // is at its end.
    const int rows = int(qMax<qint64>(m_rows, 0));
    m_data->rows = rows;
    m_data->cursor = rows > 0 ? 0 : -1;
    m_data->atEof = rows == 0;
    return true;
}

// Gives the whole pages of the text read so far back to the system, when the
// text is the decoder's own (a consumed answer): the columns built from them take
// their place in memory instead of adding to them. In steps of 1 MB at least.
void JsonTableParser::releaseRead()
{
#ifdef __linux__
    // Only text the decoder holds by itself is released, and only after releaseAsRead has set
    // m_releaseFrom.
    if (!m_releaseFrom)
        return;
    static const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    // from is rounded up and to rounded down to page boundaries, so only pages read in full are
    // given back. With 4096-byte pages, from 0x1000100 becomes 0x1001000 and m_p at 0x1102345
    // gives 0x1102000. The span of 0x101000 is at least 1 MB, so it is released, and the next
    // release starts at 0x1102000.
    const quintptr from = (quintptr(m_releaseFrom) + page - 1) & ~(page - 1);
    const quintptr to = quintptr(m_p) & ~(page - 1);
    if (to >= from + (quintptr(1) << 20)) {
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
        m_releaseFrom = reinterpret_cast<const char *>(to);
    }
#endif
}

bool JsonTableParser::readDescriptors()
{
    // A value that is not an array is still checked as JSON first, so a syntax error inside it
    // takes precedence.
    if (!atChar('[')) {
        if (!skipValue(1))
            return false;
        return tableError(QStringLiteral("no \"table\" array of column descriptors"));
    }
    ++m_p;
    m_haveDescriptors = true;
    QSet<QString> foldedNames;
    skipSpace();
    if (atChar(']')) {
        ++m_p;
    } else {
        bool more = true;
        for (int i = 0; more; ++i) {
            if (!readDescriptor(i, foldedNames) || !arrayNext(more))
                return false;
        }
    }
    // m_seen is sized only after all descriptors are read, because readMember indexes it by
    // column.
    m_seen.assign(size_t(m_specs.size()), false);
    return true;
}

// [Name, DataType, Ordinal, SubType, Scale, Size, ...]: Name, DataType, Scale and
// Size are used, the rest is only checked to be JSON.
bool JsonTableParser::readDescriptor(int index, QSet<QString> &foldedNames)
{
    // Descriptors are numbered from 1 in error texts.
    const QString where = QStringLiteral("column descriptor %1: ").arg(index + 1);
    skipSpace();
    if (!atChar('[')) {
        if (!skipValue(1))
            return false;
        return tableError(where + QStringLiteral("not an array of at least six items"));
    }
    ++m_p;
    QString name;
    bool nameIsText = false;
    // Only the first six items can be kept as numbers. Later items, and items that are not
    // numbers, are only checked as JSON.
    Number numbers[6];
    bool isNumber[6] = {};
    int items = 0;
    skipSpace();
    if (atChar(']')) {
        ++m_p;
    } else {
        bool more = true;
        for (; more; ++items) {
            skipSpace();
            // Only item 0 can be read as the name. A string anywhere else is skipped, and an item
            // 0 that is not a string leaves nameIsText false.
            if (items == 0 && atChar('"')) {
                if (!readStringText(name))
                    return false;
                nameIsText = true;
            } else if (items < 6 && m_p < m_end && (*m_p == '-' || isDigit(*m_p))) {
                if (!readNumber(numbers[items]))
                    return false;
                isNumber[items] = true;
            } else if (!skipValue(1)) {
                return false;
            }
            if (!arrayNext(more))
                return false;
        }
    }
    if (items < 6)
        return tableError(where + QStringLiteral("not an array of at least six items"));
    // A descriptor number counts only if it was read as a number, is integral (3 or 3.0) and lies
    // in 0..INT_MAX; -1 or 2.5 fail.
    const auto descriptorInteger = [&](int item, int &out) {
        qint64 i = 0;
        const char *why = nullptr;
        if (!isNumber[item] || !integerOf(numbers[item], i, why) || i < 0
                || i > std::numeric_limits<int>::max())
            return false;
        out = int(i);
        return true;
    };

    ColumnSpec info;
    if (!nameIsText || name.isEmpty())
        return tableError(where + QStringLiteral("the name is not a non-empty string"));
    info.def.name = name;
    // A column named "table" would clash with the descriptor member itself.
    if (name == QLatin1String("table"))
        return tableError(where + QStringLiteral("a column may not be named \"table\""));
    // Duplicates are compared case-folded, so "Price" and "PRICE" conflict. m_columnOf keys the
    // exact name, though, so member lookup is case-sensitive.
    const QString folded = name.toCaseFolded();
    if (foldedNames.contains(folded))
        return tableError(QStringLiteral("column \"%1\" is described twice").arg(name));
    foldedNames.insert(folded);
    int dataType = 0;
    if (!descriptorInteger(1, dataType))
        return tableError(where + QStringLiteral("DataType is not an integer"));
    if (!fieldFromDataType(dataType, info))
        return tableError(QStringLiteral("column \"%1\" has the unknown DataType %2")
                              .arg(name)
                              .arg(dataType));
    int scale = 0;
    int size = 0;
    if (!descriptorInteger(4, scale) || !descriptorInteger(5, size))
        return tableError(QStringLiteral("column \"%1\": Scale and Size must be "
                                         "non-negative integers")
                              .arg(name));
    // Size is kept only for string and Bcd fields and scale only for Bcd. For other types both are
    // validated and then dropped.
    if (info.def.type == FieldType::String || info.def.type == FieldType::Bcd)
        info.def.size = size;
    if (info.def.type == FieldType::Bcd)
        info.def.scale = scale;
    // A column's index is its position among the descriptors, the same order in which the fields
    // are given to the dataset.
    m_columnOf.insert(name, m_specs.size());
    m_specs.append(info);
    return true;
}

// The member of a column, at its value.
bool JsonTableParser::readMember(const QString &name)
{
    const auto it = m_columnOf.constFind(name);
    if (it == m_columnOf.constEnd())
        return tableError(QStringLiteral("member \"%1\" is not a described column").arg(name));
    const int column = it.value();
    if (m_seen[size_t(column)])
        return tableError(QStringLiteral("member \"%1\" appears twice").arg(name));
    m_seen[size_t(column)] = true;
    skipSpace();
    // A value that is not an array is skipped first, so malformed JSON reports a syntax error. m_p
    // is then put back to the value's start.
    if (!atChar('[')) {
        const char *at = m_p;
        if (!skipValue(1))
            return false;
        m_p = at;
        return tableError(QStringLiteral("column \"%1\" is not an array").arg(name));
    }
    return readColumn(column);
}

bool JsonTableParser::readColumn(int column)
{
    Column &c = m_data->columns[size_t(column)];
    // Reserving happens only when an earlier column had rows; the first column read grows as it
    // goes.
    if (m_rows > 0)
        c.reserveRows(size_t(m_rows));   // as many values as the first column read
    // Steps over the '['. readCells expects a first cell, so an empty array is handled here and
    // gives zero rows.
    ++m_p;
    skipSpace();
    bool ok = true;
    if (atChar(']')) {
        ++m_p;
    } else {
        switch (m_specs.at(column).def.type) {
        case FieldType::String:
            ok = readTexts(column, c);
            break;
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
            ok = readIntegers(column, c);
            break;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Bcd:
            ok = readReals(column, c);
            break;
        case FieldType::Boolean:
            ok = readBooleans(column, c);
            break;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            ok = readDates(column, c);
            break;
        case FieldType::Bytes:
            ok = readBlobs(column, c);
            break;
        }
    }
    if (!ok)
        return false;
    // The first column read sets the row count, which may not exceed INT_MAX / 2. Every later
    // column must match that count exactly.
    const qint64 count = qint64(c.rowsFilled());
    if (m_rows < 0) {
        if (count > std::numeric_limits<int>::max() / 2)
            return tableError(QStringLiteral("too many rows"));
        m_rows = count;
    } else if (count != m_rows) {
        return tableError(QStringLiteral("column \"%1\" has %2 values, the first column %3")
                              .arg(m_specs.at(column).def.name)
                              .arg(count)
                              .arg(m_rows));
    }
    return true;
}

// UTF-8 bytes without escapes into the column's UTF-16 buffer, reading ahead up
// to readLimit at most.
bool JsonTableParser::appendTextUtf8(Column &c, const char *p, const char *end,
                                     const char *readLimit)
{
    // Room is reserved at the UTF-8 byte count, an upper bound on the UTF-16 units, since each
    // UTF-8 sequence of 1 to 4 bytes yields 1 or 2 units. appendText then commits only the units
    // widen wrote, and a false from it is reported as too much text.
    char16_t *const start = c.textRoom(size_t(end - p));
    const char16_t *out = utf8text::widen(p, end, readLimit, start);
    if (!out)
        return syntaxError("invalid UTF-8 in a string");
    if (!c.appendText(size_t(out - start)))
        return tableError(QStringLiteral("too much text in one column"));
    return true;
}

template <class ReadCell> bool JsonTableParser::readCells(Column &c, ReadCell readCell)
{
    bool more = true;
    while (more) {
        // A null is accepted in every column type. A cell that starts with 'n' but is not null is
        // a syntax error.
        if (atChar('n')) {
            if (!literal("null", 4))
                return false;
            c.appendNull();
        } else if (!readCell()) {
            return false;
        }
        if (!arrayNext(more))
            return false;
    }
    return true;
}

bool JsonTableParser::readTexts(int column, Column &c)
{
    return readCells(c, [&] {
        if (!atChar('"'))
            return cellError(column, c.rowsFilled(), "expected a string");
        const char *begin = m_p + 1;
        // When the run after the opening quote ends at a closing quote, the string has no escapes.
        // Its bytes are then widened straight from the text, with m_end as the read-ahead limit.
        const char *end = jsonscan::findRunEnd(begin, m_end);
        if (end < m_end && *end == '"') {
            if (!appendTextUtf8(c, begin, end, m_end))
                return false;
            m_p = end + 1;
            return true;
        }
        // escapes: decoded first
        return readString(m_scratch)
               && appendTextUtf8(c, m_scratch.constData(),
                                 m_scratch.constData() + m_scratch.size(),
                                 m_scratch.constData() + m_scratch.size());
    });
}

bool JsonTableParser::readIntegers(int column, Column &c)
{
    const ColumnSpec &info = m_specs.at(column);
    return readCells(c, [&] {
        const char *p = m_p;
        const bool negative = p < m_end && *p == '-';
        if (negative)
            ++p;
        // Up to eighteen digits cannot overflow: the usual case, read directly.
        const char *digits = p;
        qint64 v = 0;
        while (p < m_end && isDigit(*p) && p - digits < 18)
            v = v * 10 + (*p++ - '0');
        // The direct read is taken only when the digits end the number (no further digit, '.', 'e'
        // or 'E') and have no leading zero. "-42," gives -42 with m_p at the comma, and "0" is
        // accepted. "007", or a 19th digit, falls through to readNumber.
        if (p > digits && (p == m_end || !(isDigit(*p) || *p == '.' || *p == 'e' || *p == 'E'))
                && (*digits != '0' || p - digits == 1)) {
            m_p = p;
            v = negative ? -v : v;
        } else if (m_p < m_end && (*m_p == '-' || isDigit(*m_p))) {
            Number n;
            if (!readNumber(n))
                return false;
            const char *why = nullptr;
            if (!integerOf(n, v, why)) {
                m_p = n.begin;
                return cellError(column, c.rowsFilled(), why);
            }
        } else {
            return cellError(column, c.rowsFilled(), "expected an integer");
        }
        // The type's range is checked here: 40000 fails in an Int16 column. The value has already
        // been consumed, so the error is raised directly rather than through cellError.
        if (v < info.min || v > info.max) {
            return tableError(QStringLiteral("column \"%1\", row %2: integer out of range")
                                  .arg(info.def.name)
                                  .arg(c.rowsFilled() + 1));
        }
        c.appendInt(v);
        return true;
    });
}

bool JsonTableParser::readReals(int column, Column &c)
{
    return readCells(c, [&] {
        if (!(m_p < m_end && (*m_p == '-' || isDigit(*m_p))))
            return cellError(column, c.rowsFilled(), "expected a number");
        Number n;
        if (!readNumber(n))
            return false;
        // Literals that overflow, such as 1e400, come back infinite and are refused; a value that
        // underflows to 0 is kept.
        if (!std::isfinite(n.value)) {
            m_p = n.begin;
            return cellError(column, c.rowsFilled(), "expected a number");
        }
        c.appendReal(n.value);
        return true;
    });
}

bool JsonTableParser::readBooleans(int column, Column &c)
{
    return readCells(c, [&] {
        // Booleans are stored as the integers 1 and 0. Only the word is matched, so anything glued
        // to it, as in "truex", is left for arrayNext to reject.
        if (m_end - m_p >= 4 && std::memcmp(m_p, "true", 4) == 0) {
            m_p += 4;
            c.appendInt(1);
        } else if (m_end - m_p >= 5 && std::memcmp(m_p, "false", 5) == 0) {
            m_p += 5;
            c.appendInt(0);
        } else {
            return cellError(column, c.rowsFilled(), "expected true or false");
        }
        return true;
    });
}

// Dates "YYYY-MM-DD", times "hh:nn:ss", date-times "YYYY-MM-DD hh:nn:ss.zzz"
// (also without ".zzz", and a bare date as midnight).
bool JsonTableParser::readDates(int column, Column &c)
{
    const FieldType type = m_specs.at(column).def.type;
    // One message per type, used both for a cell that is not a string and for a string of the
    // wrong form.
    const char *const why = type == FieldType::Date ? "expected YYYY-MM-DD"
                          : type == FieldType::Time ? "expected hh:nn:ss"
                                                    : "expected YYYY-MM-DD hh:nn:ss.zzz";
    return readCells(c, [&] {
        if (!atChar('"'))
            return cellError(column, c.rowsFilled(), why);
        const char *value = m_p;
        const char *p = m_p + 1;
        // A string without escapes is parsed in place; one with escapes is decoded into m_scratch
        // first. Either way m_p ends up past the string.
        const char *end = jsonscan::findRunEnd(p, m_end);
        if (end < m_end && *end == '"') {
            m_p = end + 1;
        } else {
            if (!readString(m_scratch))
                return false;
            p = m_scratch.constData();
            end = p + m_scratch.size();
        }
        bool ok = false;
        qint64 stored = 0;
        // The time must fill the whole string and is stored as milliseconds.
        if (type == FieldType::Time) {
            int msecs = 0;
            ok = valueparse::readTime(p, end, msecs) && p == end;
            stored = msecs;
        } else {
            qint64 julianDay = 0;
            ok = valueparse::readDate(p, end, true, julianDay);
            // A date column takes nothing after the date and stores the day number readDate gives.
            if (ok && type == FieldType::Date) {
                ok = p == end;
                stored = julianDay;
            } else if (ok) {
                int msecs = 0;                    // a bare date is midnight
                // After the date there must be a space and a time, optionally followed by '.' and
                // exactly three digits that end the string, so ".5" or ".5000" fail.
                if (p != end) {
                    ok = *p == ' ';
                    ++p;
                    ok = ok && valueparse::readTime(p, end, msecs);
                    if (ok && p != end) {
                        int millis = 0;
                        ok = *p == '.' && valueparse::readDigits(p + 1, end, 3, millis)
                            && p + 4 == end;
                        msecs += millis;
                    }
                }
                stored = packedDateTime(julianDay, msecs);
            }
        }
        if (!ok) {
            // m_p goes back to the opening quote so cellError can skip the whole string.
            m_p = value;
            return cellError(column, c.rowsFilled(), why);
        }
        c.appendInt(stored);
        return true;
    });
}

// Binary values: arrays of integers 0-255, one per byte.
bool JsonTableParser::readBlobs(int column, Column &c)
{
    return readCells(c, [&] {
        if (!atChar('['))
            return cellError(column, c.rowsFilled(), "expected an array of bytes");
        // Each byte must be a number that integerOf accepts (so 1.0 counts as 1) and that lies
        // within 0..255.
        const char *value = m_p;
        ++m_p;
        skipSpace();
        QByteArray bytes;
        if (atChar(']')) {
            ++m_p;
        } else {
            bool moreBytes = true;
            while (moreBytes) {
                qint64 i = -1;
                const char *why = nullptr;
                Number n;
                if (!(m_p < m_end && (*m_p == '-' || isDigit(*m_p))) || !readNumber(n)
                        || !integerOf(n, i, why) || i < 0 || i > 255) {
                    // A syntax error from readNumber stands as it is. Otherwise m_p goes back to
                    // the '[' so cellError skips the whole array before reporting.
                    if (!m_error.isEmpty())
                        return false;
                    m_p = value;
                    return cellError(column, c.rowsFilled(), "expected bytes 0-255");
                }
                bytes.append(char(i));
                if (!arrayNext(moreBytes))
                    return false;
            }
        }
        // An empty array is appended as an empty blob, not as null.
        c.appendBlob(std::move(bytes));
        return true;
    });
}

// The message, with its fixed prefix, is written only when the caller passed an error pointer.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = QStringLiteral("Invalid table: ") + text;
    return false;
}

// Builds the table in a dataset of its own, so that a malformed one leaves the
// target as it was.
bool decodeInto(JsonTableParser &parser, DataSet &target, QString *error)
{
    // result is filled completely before target is touched. first() is called on the finished
    // dataset before it moves into target.
    DataSet result;
    if (!parser.parse(result))
        return fail(error, parser.error());
    result.first();
    target.assignFrom(std::move(result));
    return true;
}

} // namespace

bool decodeJsonTable(const char *json, qsizetype size, DataSet &target, QString *error)
{
    JsonTableParser parser(json, size);
    return decodeInto(parser, target, error);
}

bool decodeJsonTable(const QByteArray &json, DataSet &target, QString *error)
{
    return decodeJsonTable(json.constData(), json.size(), target, error);
}

bool decodeJsonTable(QByteArray &&json, DataSet &target, QString *error)
{
    // Moving the bytes into a local makes this call their holder. If no other QByteArray shares
    // them, the pages already read can be given back during the parse.
    const QByteArray text = std::move(json);
    JsonTableParser parser(text.constData(), text.size());
    if (text.isDetached())
        parser.releaseAsRead();      // no one else holds these bytes
    return decodeInto(parser, target, error);
}

bool decodeJsonTable(const QJsonObject &table, DataSet &target, QString *error)
{
    // The object is serialized compactly and decoded from text, so it passes the same checks as
    // JSON received as text.
    const QByteArray json = QJsonDocument(table).toJson(QJsonDocument::Compact);
    return decodeJsonTable(json, target, error);
}

} // namespace orvan
