#pragma once

// How a dataset keeps its values: one typed vector per column, texts of a
// column in one shared UTF-16 buffer, a bit per cell for null. Known only to
// the dataset and its decoders, which fill columns straight through it.

#include "dataset.h"

#include <QByteArray>
#include <QStringView>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace orvan {

// Every field type is kept in one of four typed vectors.
enum class Storage { Integer, Real, Text, Blob };

inline Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return Storage::Text;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        return Storage::Real;
    case FieldType::Bytes:
        return Storage::Blob;
    default:
        return Storage::Integer;   // integers, Booleans, dates, times, date-times
    }
}

constexpr qint64 msecsPerDay = 86400000;

// Date-times are kept as wall-clock milliseconds counted from Julian day 0: the
// server's values carry no time zone, and this keeps them exact and cheap.
inline qint64 packedDateTime(qint64 julianDay, qint64 msecsOfDay)
{
    return julianDay * msecsPerDay + msecsOfDay;
}

// A growable UTF-16 buffer on malloc/realloc: growing a large buffer remaps its
// pages instead of copying them, and new room is not cleared first.
class TextBuffer
{
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer &other) { *this = other; }
    TextBuffer &operator=(const TextBuffer &other)
    {
        if (this != &other) {
            clear();
            grow(other.m_size);
            if (other.m_size)
                std::memcpy(m_data, other.m_data, other.m_size * sizeof(char16_t));
        }
        return *this;
    }
    TextBuffer(TextBuffer &&other) noexcept { swap(other); }
    TextBuffer &operator=(TextBuffer &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~TextBuffer() { std::free(m_data); }
    void swap(TextBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }

    char16_t *data() const { return m_data; }
    size_t capacity() const { return m_size; }
    void clear()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
    }
    // Gives back the room beyond `units` characters (the memory is not copied).
    void shrinkTo(size_t units)
    {
        if (units >= m_size)
            return;
        if (units == 0) {
            clear();
            return;
        }
        if (auto *smaller = static_cast<char16_t *>(std::realloc(m_data,
                                                                 units * sizeof(char16_t)))) {
            m_data = smaller;
            m_size = units;
        }
    }
    // At least `units` characters of room in all.
    void grow(size_t units)
    {
        if (units <= m_size)
            return;
        auto *bigger = static_cast<char16_t *>(std::realloc(m_data, units * sizeof(char16_t)));
        if (!bigger)
            throw std::bad_alloc();
        m_data = bigger;
        m_size = units;
    }

private:
    char16_t *m_data = nullptr;
    size_t m_size = 0;
};

struct DataSet::Data
{
    struct Column
    {
        FieldType type = FieldType::String;
        Storage storage = Storage::Text;
        std::vector<qint64> ints;
        std::vector<double> reals;
        std::vector<QByteArray> blobs;
        std::vector<quint64> nulls;       // one bit per row, set = null

        // Texts of a column share one UTF-16 buffer; a cell is a range in it. This
        // spares a heap block per cell, which dominates the load of large answers.
        TextBuffer chars;
        size_t charsUsed = 0;
        size_t charsGarbage = 0;          // characters no cell refers to any more
        std::vector<quint32> textStart;
        std::vector<quint32> textLength;

        QStringView text(int row) const
        {
            return QStringView(chars.data() + textStart[size_t(row)],
                               qsizetype(textLength[size_t(row)]));
        }
        char16_t *reserveText(int row, size_t maxUnits);
        void commitText(int row, char16_t *start, size_t units);
        void setText(int row, QStringView value);
        void setTextUtf8(int row, const char *utf8, size_t size);
        void compactTexts();

        bool isNull(int row) const { return (nulls[size_t(row) >> 6] >> (row & 63)) & 1u; }
        void markNull(int row) { nulls[size_t(row) >> 6] |= quint64(1) << (row & 63); }
        void markSet(int row) { nulls[size_t(row) >> 6] &= ~(quint64(1) << (row & 63)); }

        // Filling column by column (decoders of column-wise answers): each call
        // appends the next row of this column; rowsFilled() counts them.
        size_t rowsFilled() const
        {
            switch (storage) {
            case Storage::Integer:
                return ints.size();
            case Storage::Real:
                return reals.size();
            case Storage::Text:
                return textStart.size();
            case Storage::Blob:
                return blobs.size();
            }
            return 0;
        }
        // Room for `rows` values in all, so that filling does not regrow the vectors.
        void reserveRows(size_t rows)
        {
            nulls.reserve(rows / 64 + 1);
            switch (storage) {
            case Storage::Integer:
                ints.reserve(rows);
                break;
            case Storage::Real:
                reals.reserve(rows);
                break;
            case Storage::Text:
                textStart.reserve(rows);
                textLength.reserve(rows);
                break;
            case Storage::Blob:
                blobs.reserve(rows);
                break;
            }
        }
        void pushNullBit(size_t row, bool null)
        {
            if ((row & 63) == 0)
                nulls.push_back(0);
            if (null)
                nulls.back() |= quint64(1) << (row & 63);
        }
        void appendInt(qint64 value)
        {
            pushNullBit(ints.size(), false);
            ints.push_back(value);
        }
        void appendReal(double value)
        {
            pushNullBit(reals.size(), false);
            reals.push_back(value);
        }
        void appendBlob(QByteArray value)
        {
            pushNullBit(blobs.size(), false);
            blobs.push_back(std::move(value));
        }
        void appendNull()
        {
            pushNullBit(rowsFilled(), true);
            switch (storage) {
            case Storage::Integer:
                ints.push_back(0);
                break;
            case Storage::Real:
                reals.push_back(0.0);
                break;
            case Storage::Text:
                textStart.push_back(quint32(charsUsed));
                textLength.push_back(0);
                break;
            case Storage::Blob:
                blobs.emplace_back();
                break;
            }
        }
        // Room for a text of up to maxUnits characters after the texts held, and
        // textRoomSlack more that a writer may scribble on; appendText then keeps
        // the first `units` of them as the next row's text.
        static constexpr size_t textRoomSlack = 16;
        char16_t *textRoom(size_t maxUnits)
        {
            const size_t needed = charsUsed + maxUnits + textRoomSlack;
            if (needed > chars.capacity())
                chars.grow(std::max(needed, chars.capacity() * 2));
            return chars.data() + charsUsed;
        }
        // False when the column's texts would pass 4G characters (nothing kept).
        bool appendText(size_t units)
        {
            if (charsUsed + units > std::numeric_limits<quint32>::max())
                return false;
            pushNullBit(textStart.size(), false);
            textStart.push_back(quint32(charsUsed));
            textLength.push_back(quint32(units));
            charsUsed += units;
            return true;
        }
    };

    QVector<FieldDef> fields;
    std::vector<Column> columns;
    int rows = 0;
    bool active = false;
    int cursor = -1;
    bool atEof = true;

    bool valid(int row, int column) const
    {
        return row >= 0 && row < rows && column >= 0 && column < int(columns.size());
    }

    // The column when (row, column) is a cell and the column is kept in `storage`.
    Column *cell(int row, int column, Storage storage)
    {
        if (!valid(row, column) || columns[size_t(column)].storage != storage)
            return nullptr;
        return &columns[size_t(column)];
    }
};

// Hands the decoders the storage of a dataset they are filling.
class DataSetBuilder
{
public:
    using Data = DataSet::Data;
    using Column = DataSet::Data::Column;
    static Data &data(DataSet &set) { return *set.d; }
};

} // namespace orvan
