/*
 * Keeps a table of records column by column: each column stores its cells in the storage that
 * storageOf picks for its field type (integers, doubles, one UTF-16 text buffer addressed by
 * per-row start and length, or byte arrays), plus a null bitmap with one word per 64 rows.
 * setFields builds the columns and drops all records, appendRecord adds one null cell to every
 * column, and the typed setters write a cell and mark it set, while every getter first checks
 * isNull and then converts from the stored form. A cursor with an end flag serves first, next,
 * setRecNo and locate. Copies deep-copy the whole Data, and moves swap the pointer, so d is never
 * null.
 */
#include "dataset.h"

#include "datasetstorage.h"
#include "numberformat.h"
#include "utf8sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <vector>

namespace orvan {

bool isNumericType(FieldType type)
{
    // True for the three integer types and for Float, Currency and Bcd; Boolean, String, the date
    // and time types and Bytes count as not numeric.
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(FieldType type)
{
    // Boolean is left out even though it shares integer storage, so callers that accept both test
    // for it separately.
    return type == FieldType::Int16 || type == FieldType::Int32 || type == FieldType::Int64;
}

namespace {

qint64 packDateTime(const QDate &date, const QTime &time)
{
    // The date goes in as its Julian day and the time as milliseconds since midnight; an invalid
    // time packs as 0, the same as midnight.
    return packedDateTime(date.toJulianDay(), time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

QDateTime unpackDateTime(qint64 packed)
{
    // Integer division truncates toward zero, so a negative packed value leaves a negative
    // remainder, which the step below turns into floor division: packed -1 gives day -1 and msecs
    // msecsPerDay - 1.
    qint64 day = packed / msecsPerDay;
    qint64 msecs = packed % msecsPerDay;
    if (msecs < 0) {
        msecs += msecsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

qint64 narrowInteger(FieldType type, qint64 value)
{
    // Narrows by casting to the field's width, so 70000 stored in an Int16 field becomes 4464
    // (70000 - 65536); Int64 and every other type pass through unchanged.
    if (type == FieldType::Int16)
        return qint16(value);
    if (type == FieldType::Int32)
        return qint32(value);
    return value;
}

// Applies the house rules to a locale's short date/time forms: two-digit day and
// month, four-digit year, times with seconds ("dd.MM.yyyy", "HH:mm:ss" in Turkish).
QString widenFormat(const QString &format, bool addSeconds)
{
    QString out;
    // Tested once over the whole format, so at most one ":ss" is ever added, right after the first
    // run of m.
    bool hasSeconds = format.contains(QLatin1Char('s'));
    int i = 0;
    const int n = format.size();
    while (i < n) {
        const QChar c = format.at(i);
        // A quote with no closing partner copies everything to the end of the format.
        if (c == QLatin1Char('\'')) {               // quoted literal, copied as is
            int j = format.indexOf(QLatin1Char('\''), i + 1);
            j = j < 0 ? n : j + 1;
            out += format.mid(i, j - i);
            i = j;
            continue;
        }
        int j = i;
        // Takes the whole run of one letter so that its length decides the widening: "d.M.yy"
        // becomes "dd.MM.yyyy".
        while (j < n && format.at(j) == c)
            ++j;
        const int run = j - i;
        if ((c == QLatin1Char('d') || c == QLatin1Char('M')) && run == 1)
            out += QString(2, c);
        else if (c == QLatin1Char('y') && run < 4)
            out += QStringLiteral("yyyy");
        else
            out += format.mid(i, run);
        // With addSeconds, "H:mm" becomes "H:mm:ss"; a single H or h is left as it is.
        if (c == QLatin1Char('m') && addSeconds && !hasSeconds) {
            out += QStringLiteral(":ss");
            hasSeconds = true;
        }
        i = j;
    }
    return out;
}

// Widened date and time formats for one locale; ready tells a filled cache from a new one.
struct DisplayFormats
{
    QLocale locale;
    QString date;
    QString time;
    bool ready = false;
};

const DisplayFormats &displayFormats(const QLocale &locale)
{
    // Each thread has its own cache, so no lock is needed; it is rebuilt only when the locale
    // differs from the last one used on that thread, which means alternating between two locales
    // rebuilds it every time.
    thread_local DisplayFormats cache;
    if (!cache.ready || !(cache.locale == locale)) {
        cache.locale = locale;
        cache.date = widenFormat(locale.dateFormat(QLocale::ShortFormat), false);
        cache.time = widenFormat(locale.timeFormat(QLocale::ShortFormat), true);
        cache.ready = true;
    }
    return cache;
}

const FieldDef &emptyField()
{
    // Shared default definition that field returns by reference for an out-of-range column.
    static const FieldDef field;
    return field;
}

} // namespace


// Room for up to maxUnits more characters at the end of the buffer; the cell's old
// text becomes garbage, collected when it outweighs the live text.
char16_t *DataSet::Data::Column::reserveText(int row, size_t maxUnits)
{
    // The old text counts as garbage first, and the cell reads as empty until commitText sets its
    // new length.
    charsGarbage += textLength[size_t(row)];
    textLength[size_t(row)] = 0;
    // Compacts only when garbage is over 65536 units and over half the used units, e.g. used
    // 200000 with garbage 120000. This happens before the pointer below is taken, because
    // compaction replaces the buffer.
    if (charsGarbage > (1u << 16) && charsGarbage > charsUsed / 2)
        compactTexts();
    const size_t needed = charsUsed + maxUnits;
    // The capacity at least doubles, so a long run of appends grows the buffer only rarely. Any
    // later reserve can move the buffer, so the returned pointer must be committed before the next
    // reserve on this column.
    if (needed > chars.capacity())
        chars.grow(std::max(needed, chars.capacity() * 2));
    return chars.data() + charsUsed;
}

void DataSet::Data::Column::commitText(int row, char16_t *start, size_t units)
{
    // The offset is measured from the current buffer start, which is why reserveText and
    // commitText must come in pairs with no other write to the column between them.
    const size_t offset = size_t(start - chars.data());
    if (offset + units > std::numeric_limits<quint32>::max())
        return;                       // beyond 4G characters in one column: left empty
    textStart[size_t(row)] = quint32(offset);
    textLength[size_t(row)] = quint32(units);
    // Live text always ends where the newest cell ends; the next reserve writes after it.
    charsUsed = offset + units;
}

void DataSet::Data::Column::setText(int row, QStringView value)
{
    // UTF-16 units are copied as they are, so the reserved length is exact.
    char16_t *out = reserveText(row, size_t(value.size()));
    std::copy(value.utf16(), value.utf16() + value.size(), out);
    commitText(row, out, size_t(value.size()));
}

// UTF-8 to UTF-16 straight into the buffer; an ill-formed sequence becomes U+FFFD.
void DataSet::Data::Column::setTextUtf8(int row, const char *utf8, size_t size)
{
    // The byte count is an upper bound on the UTF-16 units: one byte gives one unit, a four-byte
    // sequence gives two, and a bad byte gives one U+FFFD.
    char16_t *const start = reserveText(row, size);
    char16_t *out = start;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = p + size;
    while (p < end) {
        const unsigned c = *p;
        // ASCII maps one byte to one unit and skips the decoder.
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++p;
            continue;
        }
        unsigned code = 0;
        const int length = utf8Sequence(p, end, code);
        // A length of 0 marks an ill-formed sequence; only one byte is skipped, so decoding
        // resumes at the next byte. Code points from U+10000 become a surrogate pair: U+1F600
        // gives 0xF600, then 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (length == 0) {
            *out++ = char16_t(0xFFFD);
            ++p;
        } else if (code >= 0x10000) {     // four bytes give two UTF-16 units
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            p += length;
        } else {
            *out++ = char16_t(code);
            p += length;
        }
    }
    // The units actually written, not the reserved maximum, become the cell's length.
    commitText(row, start, size_t(out - start));
}

void DataSet::Data::Column::compactTexts()
{
    TextBuffer packed;
    // The new buffer is twice the live text, with at least 64 units, so the next appends have room
    // without growing again.
    packed.grow(std::max<size_t>((charsUsed - charsGarbage) * 2, 64));
    size_t used = 0;
    // Cells are packed in row order, which drops the garbage and keeps each live text whole.
    for (size_t r = 0; r < textStart.size(); ++r) {
        if (textLength[r])
            std::memcpy(packed.data() + used, chars.data() + textStart[r],
                        textLength[r] * sizeof(char16_t));
        // Empty cells also get the current offset, so every start stays inside the packed buffer.
        textStart[r] = quint32(used);
        used += textLength[r];
    }
    // The old buffer is released here, so pointers returned by earlier reserveText calls no longer
    // point into this column's text.
    chars = std::move(packed);
    charsUsed = used;
    charsGarbage = 0;
}

// Every constructor allocates a Data, so d is never null in any method.
DataSet::DataSet()
    : d(std::make_unique<Data>())
{
}

DataSet::~DataSet() = default;

// Deep copy of fields, columns, text buffers and cursor state.
DataSet::DataSet(const DataSet &other)
    : d(std::make_unique<Data>(*other.d))
{
}

DataSet &DataSet::operator=(const DataSet &other)
{
    if (this != &other)
        d = std::make_unique<Data>(*other.d);
    return *this;
}

// The new object starts with an empty Data and swaps it away, so the moved-from object stays
// usable and empty.
DataSet::DataSet(DataSet &&other) noexcept
    : d(std::make_unique<Data>())
{
    d.swap(other.d);
}

DataSet &DataSet::operator=(DataSet &&other) noexcept
{
    if (this != &other) {
        // After the swap, other holds this object's old data, which is then discarded by resetting
        // it.
        d.swap(other.d);
        *other.d = Data();
    }
    return *this;
}

void DataSet::setFields(const QVector<FieldDef> &fields)
{
    // Replaces the structure and drops every record; each column gets its storage from its field
    // type.
    d->fields = fields;
    d->columns.clear();
    d->columns.resize(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        d->columns[size_t(i)].type = fields.at(i).type;
        d->columns[size_t(i)].storage = storageOf(fields.at(i).type);
    }
    d->rows = 0;
    // The dataset is open but empty: no current record and at end.
    d->active = true;
    d->cursor = -1;
    d->atEof = true;
}

int DataSet::fieldCount() const
{
    return d->fields.size();
}

const FieldDef &DataSet::field(int column) const
{
    // An out-of-range column gives the shared empty definition rather than failing.
    if (column < 0 || column >= d->fields.size())
        return emptyField();
    return d->fields.at(column);
}

int DataSet::fieldIndex(const QString &name) const
{
    // Case-insensitive linear search; with duplicate names the first one wins, and -1 means no
    // match.
    for (int i = 0; i < d->fields.size(); ++i) {
        if (d->fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataSet::setDisplayFormat(int column, const QString &format)
{
    // An out-of-range column is ignored.
    if (column >= 0 && column < d->fields.size())
        d->fields[column].displayFormat = format;
}

bool DataSet::isActive() const
{
    return d->active;
}

void DataSet::close()
{
    *d = Data();
}

int DataSet::recordCount() const
{
    return d->rows;
}

int DataSet::appendRecord()
{
    // The new row's index is the old count; words is how many null words it needs, so row 64 needs
    // 2.
    const int row = d->rows;
    const size_t words = size_t(row >> 6) + 1;
    // Every column gets a zero or empty cell marked null, so columns always have one cell per
    // record.
    for (Data::Column &c : d->columns) {
        switch (c.storage) {
        case Storage::Integer:
            c.ints.push_back(0);
            break;
        case Storage::Real:
            c.reals.push_back(0.0);
            break;
        case Storage::Text:
            c.textStart.push_back(0);
            c.textLength.push_back(0);
            break;
        case Storage::Blob:
            c.blobs.emplace_back();
            break;
        }
        if (c.nulls.size() < words)
            c.nulls.push_back(0);
        c.markNull(row);
    }
    ++d->rows;
    // The first record appended to an empty set becomes the current record.
    if (d->cursor < 0) {
        d->cursor = 0;
        d->atEof = false;
    }
    return row;
}

void DataSet::clearRecords()
{
    // Keeps the fields and frees each text buffer, unlike close.
    for (Data::Column &c : d->columns) {
        c.ints.clear();
        c.reals.clear();
        c.chars = TextBuffer();
        c.charsUsed = 0;
        c.charsGarbage = 0;
        c.textStart.clear();
        c.textLength.clear();
        c.blobs.clear();
        c.nulls.clear();
    }
    d->rows = 0;
    d->cursor = -1;
    d->atEof = true;
}

void DataSet::reserve(int rows)
{
    // rows is the total expected, not the number to add.
    if (rows <= 0)
        return;
    for (Data::Column &c : d->columns) {
        switch (c.storage) {
        case Storage::Integer:
            c.ints.reserve(size_t(rows));
            break;
        case Storage::Real:
            c.reals.reserve(size_t(rows));
            break;
        // Text estimate: 1000 units over 10 rows with rows = 20 grows the buffer to 1000 + 100 *
        // 10 * 5 / 4 = 2250, a quarter more than the average length suggests.
        case Storage::Text:
            c.textStart.reserve(size_t(rows));
            c.textLength.reserve(size_t(rows));
            // Room for the new records' texts as long as those already held.
            if (d->rows > 0 && rows > d->rows)
                c.chars.grow(c.charsUsed + c.charsUsed / size_t(d->rows)
                                                   * size_t(rows - d->rows) * 5 / 4);
            break;
        case Storage::Blob:
            c.blobs.reserve(size_t(rows));
            break;
        }
        c.nulls.reserve(size_t(rows >> 6) + 1);
    }
}

bool DataSet::isNull(int row, int column) const
{
    // Invalid rows and columns count as null, so every getter returns its empty default for them.
    if (!d->valid(row, column))
        return true;
    return d->columns[size_t(column)].isNull(row);
}

QVariant DataSet::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const Data::Column &c = d->columns[size_t(column)];
    const size_t r = size_t(row);
    // Int16 and Int32 come back as int, and Int64 as qint64.
    switch (c.type) {
    case FieldType::String:
        return c.text(row).toString();
    case FieldType::Int16:
    case FieldType::Int32:
        return int(c.ints[r]);
    case FieldType::Int64:
        return c.ints[r];
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return c.reals[r];
    case FieldType::Boolean:
        return c.ints[r] != 0;
    case FieldType::Date:
        return QDate::fromJulianDay(c.ints[r]);
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(int(c.ints[r]));
    case FieldType::DateTime:
        return unpackDateTime(c.ints[r]);
    case FieldType::Bytes:
        return c.blobs[r];
    }
    return QVariant();
}

void DataSet::setValue(int row, int column, const QVariant &value)
{
    if (!d->valid(row, column))
        return;
    // An invalid QVariant sets the cell to null instead of changing its value.
    if (!value.isValid()) {
        setNull(row, column);
        return;
    }
    bool ok = true;
    // String, Boolean and Bytes return at once because their conversions cannot fail; other types
    // fall through to the null check below.
    switch (d->columns[size_t(column)].type) {
    case FieldType::String:
        setString(row, column, value.toString());
        return;
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        const qint64 v = value.toLongLong(&ok);
        if (ok)
            setInt(row, column, v);
        break;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: {
        const double v = value.toDouble(&ok);
        // NaN and infinities are refused and make the cell null.
        ok = ok && std::isfinite(v);
        if (ok)
            setDouble(row, column, v);
        break;
    }
    case FieldType::Boolean:
        setBool(row, column, value.toBool());
        return;
    case FieldType::Date: {
        const QDate v = value.toDate();
        ok = v.isValid();
        if (ok)
            setDate(row, column, v);
        break;
    }
    case FieldType::Time: {
        const QTime v = value.toTime();
        ok = v.isValid();
        if (ok)
            setTime(row, column, v);
        break;
    }
    case FieldType::DateTime: {
        const QDateTime v = value.toDateTime();
        ok = v.isValid();
        if (ok)
            setDateTime(row, column, v);
        break;
    }
    case FieldType::Bytes:
        setBytes(row, column, value.toByteArray());
        return;
    }
    if (!ok)
        setNull(row, column);     // a value that is no value of the field's type
}

void DataSet::setNull(int row, int column)
{
    if (!d->valid(row, column))
        return;
    Data::Column &c = d->columns[size_t(column)];
    // The stored value is zeroed as well, so null cells hold 0 or empty; locate depends on this
    // when it checks isNull after comparing.
    switch (c.storage) {
    case Storage::Integer:
        c.ints[size_t(row)] = 0;
        break;
    case Storage::Real:
        c.reals[size_t(row)] = 0.0;
        break;
    case Storage::Text:
        // The freed text counts as garbage for the next compaction check in reserveText.
        c.charsGarbage += c.textLength[size_t(row)];
        c.textLength[size_t(row)] = 0;
        break;
    case Storage::Blob:
        c.blobs[size_t(row)] = QByteArray();
        break;
    }
    c.markNull(row);
}

double DataSet::asDouble(int row, int column) const
{
    if (isNull(row, column))
        return 0.0;
    const Data::Column &c = d->columns[size_t(column)];
    switch (c.type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return c.reals[size_t(row)];
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Boolean:
        return double(c.ints[size_t(row)]);
    case FieldType::String:
        return c.text(row).toDouble();
    default:
        return 0.0;
    }
}

qint64 DataSet::asInt(int row, int column) const
{
    if (isNull(row, column))
        return 0;
    const Data::Column &c = d->columns[size_t(column)];
    switch (c.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Boolean:
        return c.ints[size_t(row)];
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: {
        // Rounds half away from zero (2.5 gives 3). The bound keeps the cast within qint64's
        // range, and anything outside it gives 0.
        const double v = std::round(c.reals[size_t(row)]);
        if (v >= -9.2e18 && v <= 9.2e18)
            return qint64(v);
        return 0;
    }
    case FieldType::String:
        return c.text(row).toLongLong();
    default:
        return 0;
    }
}

bool DataSet::asBool(int row, int column) const
{
    if (isNull(row, column))
        return false;
    const Data::Column &c = d->columns[size_t(column)];
    // Chosen by storage, not type, so a nonzero Date or Time value is also true; text is true only
    // for "true" in any case or "1".
    switch (c.storage) {
    case Storage::Integer:
        return c.ints[size_t(row)] != 0;
    case Storage::Real:
        return c.reals[size_t(row)] != 0.0;
    case Storage::Text: {
        const QStringView t = c.text(row);
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || t == QLatin1String("1");
    }
    case Storage::Blob:
        return false;
    }
    return false;
}

QString DataSet::asString(int row, int column) const
{
    if (isNull(row, column))
        return QString();
    const Data::Column &c = d->columns[size_t(column)];
    const size_t r = size_t(row);
    // Culture-independent forms: C-locale numbers, ISO dates, and bytes as uppercase hex.
    switch (c.type) {
    case FieldType::String:
        return c.text(row).toString();
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return QString::number(c.ints[r]);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return plainNumberText(c.reals[r], QLocale::c());
    case FieldType::Boolean:
        return c.ints[r] ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return QDate::fromJulianDay(c.ints[r]).toString(Qt::ISODate);
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(int(c.ints[r])).toString(Qt::ISODateWithMs);
    case FieldType::DateTime:
        return unpackDateTime(c.ints[r]).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case FieldType::Bytes:
        return QString::fromLatin1(c.blobs[r].toHex().toUpper());
    }
    return QString();
}

QByteArray DataSet::asBytes(int row, int column) const
{
    if (isNull(row, column))
        return QByteArray();
    const Data::Column &c = d->columns[size_t(column)];
    // Non-blob cells give the UTF-8 bytes of their asString text.
    if (c.storage == Storage::Blob)
        return c.blobs[size_t(row)];
    return asString(row, column).toUtf8();
}

void DataSet::setString(int row, int column, const QString &value)
{
    // Nothing is written when cell yields null for the given row, column and text storage.
    if (Data::Column *c = d->cell(row, column, Storage::Text)) {
        c->setText(row, value);
        c->markSet(row);
    }
}

void DataSet::setStringUtf8(int row, int column, const char *utf8, qsizetype size)
{
    // A negative size is ignored and leaves the cell unchanged.
    if (size < 0)
        return;
    if (Data::Column *c = d->cell(row, column, Storage::Text)) {
        c->setTextUtf8(row, utf8, size_t(size));
        c->markSet(row);
    }
}

void DataSet::setInt(int row, int column, qint64 value)
{
    if (!d->valid(row, column))
        return;
    Data::Column &c = d->columns[size_t(column)];
    // A Boolean column stores 0 or 1 for any value; integer columns store the value narrowed to
    // their width.
    if (isIntegerType(c.type) || c.type == FieldType::Boolean) {
        c.ints[size_t(row)] = c.type == FieldType::Boolean ? qint64(value != 0)
                                                           : narrowInteger(c.type, value);
        c.markSet(row);
    } else if (c.storage == Storage::Real) {
        setDouble(row, column, double(value));
    }
}

void DataSet::setDouble(int row, int column, double value)
{
    // When cell yields no real column, integer columns take the value rounded with llround if it
    // lies within ±9.2e18, so 2.5 stores 3. NaN fails both bounds and is ignored, and Boolean
    // columns are not written.
    if (Data::Column *c = d->cell(row, column, Storage::Real)) {
        c->reals[size_t(row)] = value;
        c->markSet(row);
    } else if (d->valid(row, column) && isIntegerType(d->columns[size_t(column)].type)
               && value > -9.2e18 && value < 9.2e18) {
        setInt(row, column, qint64(std::llround(value)));
    }
}

void DataSet::setBool(int row, int column, bool value)
{
    if (!d->valid(row, column))
        return;
    Data::Column &c = d->columns[size_t(column)];
    // Integer columns take 1 or 0 unnarrowed, which fits every width.
    if (c.type == FieldType::Boolean || isIntegerType(c.type)) {
        c.ints[size_t(row)] = value ? 1 : 0;
        c.markSet(row);
    }
}

void DataSet::setDate(int row, int column, const QDate &value)
{
    if (!d->valid(row, column) || !value.isValid())
        return;
    Data::Column &c = d->columns[size_t(column)];
    if (c.type == FieldType::Date) {
        c.ints[size_t(row)] = value.toJulianDay();
        c.markSet(row);
    } else if (c.type == FieldType::DateTime) {
        // A date in a DateTime column is stored at midnight.
        c.ints[size_t(row)] = packDateTime(value, QTime(0, 0));
        c.markSet(row);
    }
}

void DataSet::setTime(int row, int column, const QTime &value)
{
    if (!d->valid(row, column) || !value.isValid())
        return;
    Data::Column &c = d->columns[size_t(column)];
    // Only Time columns accept a time; other types stay unchanged.
    if (c.type == FieldType::Time) {
        c.ints[size_t(row)] = value.msecsSinceStartOfDay();
        c.markSet(row);
    }
}

void DataSet::setDateTime(int row, int column, const QDateTime &value)
{
    if (!d->valid(row, column) || !value.isValid())
        return;
    Data::Column &c = d->columns[size_t(column)];
    if (c.type == FieldType::DateTime) {
        c.ints[size_t(row)] = packDateTime(value.date(), value.time());
        c.markSet(row);
    } else if (c.type == FieldType::Date) {
        c.ints[size_t(row)] = value.date().toJulianDay();
        c.markSet(row);
    }
}

void DataSet::setBytes(int row, int column, const QByteArray &value)
{
    if (Data::Column *c = d->cell(row, column, Storage::Blob)) {
        c->blobs[size_t(row)] = value;
        c->markSet(row);
    }
}

void DataSet::setDateTime(int row, int column, const QDate &date, const QTime &time)
{
    // Unlike packDateTime, this overload needs a valid time and writes only DateTime columns.
    if (!d->valid(row, column) || !date.isValid() || !time.isValid())
        return;
    Data::Column &c = d->columns[size_t(column)];
    if (c.type == FieldType::DateTime) {
        c.ints[size_t(row)] = packDateTime(date, time);
        c.markSet(row);
    }
}

QString DataSet::displayText(int row, int column, const QLocale &locale) const
{
    if (isNull(row, column))
        return QString();
    const Data::Column &c = d->columns[size_t(column)];
    // The display format is read as a reference, so it must not change while this call runs.
    const QString &format = d->fields.at(column).displayFormat;
    const size_t r = size_t(row);
    switch (c.type) {
    case FieldType::String:
        return c.text(row).toString();
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        // With a format, the integer goes through formatNumber as a double, which loses digits
        // above 2^53.
        if (!format.isEmpty())
            return formatNumber(double(c.ints[r]), format, locale);
        return plainIntegerText(c.ints[r], locale);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        // Floats always go through formatNumber, even when the format is empty.
        return formatNumber(c.reals[r], format, locale);
    case FieldType::Boolean:
        return c.ints[r] ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        // Dates and times use the widened short locale formats from the per-thread cache.
        return locale.toString(QDate::fromJulianDay(c.ints[r]), displayFormats(locale).date);
    case FieldType::Time:
        return locale.toString(QTime::fromMSecsSinceStartOfDay(int(c.ints[r])),
                               displayFormats(locale).time);
    case FieldType::DateTime: {
        const QDateTime dt = unpackDateTime(c.ints[r]);
        const DisplayFormats &f = displayFormats(locale);
        QString text = locale.toString(dt.date(), f.date);
        if (dt.time() != QTime(0, 0))         // midnight shows as the date alone
            text += QLatin1Char(' ') + locale.toString(dt.time(), f.time);
        return text;
    }
    case FieldType::Bytes:
        return QStringLiteral("(BLOB)");
    }
    return QString();
}

int DataSet::recNo() const
{
    // -1 when there are no records; otherwise the cursor, even after next has reached the end.
    return d->rows == 0 ? -1 : d->cursor;
}

void DataSet::setRecNo(int row)
{
    // An out-of-range row is ignored and keeps the current cursor.
    if (row < 0 || row >= d->rows)
        return;
    d->cursor = row;
    d->atEof = false;
}

void DataSet::first()
{
    // An empty set leaves no current record and stays at end.
    d->cursor = d->rows > 0 ? 0 : -1;
    d->atEof = d->rows == 0;
}

void DataSet::next()
{
    // On the last record, the cursor stays there and only the end flag is set; with no records, -1
    // + 1 < 0 fails, so the flag is set.
    if (d->cursor + 1 < d->rows)
        ++d->cursor;
    else
        d->atEof = true;
}

bool DataSet::eof() const
{
    // An empty set is always at end, whatever the flag says.
    return d->rows == 0 || d->atEof;
}

QVariant DataSet::fieldByName(const QString &name) const
{
    const int column = fieldIndex(name);
    // Reads at the cursor without checking the end flag, so after next runs past the end it still
    // gives the last record.
    if (column < 0 || d->rows == 0 || d->cursor < 0)
        return QVariant();
    return value(d->cursor, column);
}

bool DataSet::locate(const QString &fieldName, const QVariant &value)
{
    // Scans from row 0 and stops at the first match; the cursor moves only on success, and a
    // failed search leaves it unchanged.
    const int column = fieldIndex(fieldName);
    if (column < 0)
        return false;
    const Data::Column &c = d->columns[size_t(column)];
    const int rows = d->rows;
    int found = -1;

    if (!value.isValid()) {                       // a null value finds the first null cell
        for (int r = 0; r < rows && found < 0; ++r) {
            if (c.isNull(r))
                found = r;
        }
    } else if (isIntegerType(c.type) || c.type == FieldType::Boolean) {
        bool ok = false;
        const double wanted = c.type == FieldType::Boolean ? (value.toBool() ? 1.0 : 0.0)
                                                           : value.toDouble(&ok);
        if (c.type == FieldType::Boolean)
            ok = true;
        // A non-integral value such as 1.5 can never match an integer column, so the search fails
        // at once.
        if (!ok || wanted != std::floor(wanted))
            return false;
        // Compare as 64-bit integers when the value is one: doubles lose digits above 2^53.
        bool intOk = false;
        // For the qint64 9007199254740993, the double is ...992, and double(key) equals it, so the
        // exact key ...993 is kept; a value like "3.0" fails toLongLong and falls back to
        // qint64(wanted).
        qint64 key = value.toLongLong(&intOk);
        if (!intOk || double(key) != wanted)
            key = qint64(wanted);
        if (c.type == FieldType::Boolean)
            key = qint64(wanted);
        for (int r = 0; r < rows; ++r) {
            // Null cells hold 0 too, so the null test keeps a search for 0 from matching them.
            if (c.ints[size_t(r)] == key && !c.isNull(r)) {
                found = r;
                break;
            }
        }
    } else if (c.storage == Storage::Real) {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok)
            return false;
        for (int r = 0; r < rows; ++r) {
            // Exact double equality is used, so a value that differs in its last bit does not
            // match.
            if (c.reals[size_t(r)] == wanted && !c.isNull(r)) {
                found = r;
                break;
            }
        }
    } else if (c.type == FieldType::String) {
        const QString wanted = value.toString();
        for (int r = 0; r < rows; ++r) {
            if (!c.isNull(r) && c.text(r) == wanted) {
                found = r;
                break;
            }
        }
    } else if (c.type == FieldType::Bytes) {
        const QByteArray wanted = value.toByteArray();
        for (int r = 0; r < rows; ++r) {
            if (!c.isNull(r) && c.blobs[size_t(r)] == wanted) {
                found = r;
                break;
            }
        }
    } else {
        qint64 key = 0;
        if (c.type == FieldType::Date) {
            const QDate v = value.toDate();
            if (!v.isValid())
                return false;
            key = v.toJulianDay();
        } else if (c.type == FieldType::Time) {
            const QTime v = value.toTime();
            if (!v.isValid())
                return false;
            key = v.msecsSinceStartOfDay();
        } else {
            const QDateTime v = value.toDateTime();
            if (!v.isValid())
                return false;
            // Packed the same way setDateTime stores it, so a stored date and time match only when
            // both parts are equal.
            key = packDateTime(v.date(), v.time());
        }
        for (int r = 0; r < rows; ++r) {
            if (c.ints[size_t(r)] == key && !c.isNull(r)) {
                found = r;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    d->cursor = found;
    d->atEof = false;
    return true;
}

void DataSet::assignFrom(DataSet &&other)
{
    // Same exchange as move assignment: other ends up empty, and the old content of this object is
    // discarded.
    if (this == &other)
        return;
    d.swap(other.d);
    *other.d = Data();
}

} // namespace orvan
