#pragma once

// In-memory typed client dataset: the home of every list the client shows.
//
// A dataset has an ordered list of typed fields and an ordered list of records.
// It is filled in one step from a server answer (a JSON table or an XML data
// packet, see tabledecoder.h and datapacketdecoder.h) and then read by views.
// A dataset is a plain value-like object without signals: it may be filled on a
// worker thread while no view is attached, and is read on the UI thread after.
//
// The cursor (current record) exists for the business rules that walk a dataset
// the way the server-side code expects (locate, first/next); views never move it.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <memory>

namespace orvan {

enum class FieldType {
    String,     // text, `size` = character width (0 = unbounded)
    Int16,
    Int32,
    Int64,
    Float,      // plain floating-point field (the only type the money format is applied to)
    Currency,   // floating-point value, currency field
    Bcd,        // fixed-point value held as double, `size` = precision, `scale` = decimals
    Boolean,
    Date,
    Time,
    DateTime,
    Bytes
};

bool isNumericType(FieldType type);
bool isIntegerType(FieldType type);

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    int scale = 0;
    QString displayFormat;   // e.g. "#,###,##0.00"; empty = default text
};

// Formats a number with a display format of the "#,##0.00" family in the given
// locale: grouping when the format holds ',', as many decimals as there are
// digits after '.', at least as many integer digits as there are '0's before it.
QString formatNumber(double value, const QString &format, const QLocale &locale = QLocale());

class DataSet
{
public:
    DataSet();
    ~DataSet();
    DataSet(const DataSet &other);
    DataSet &operator=(const DataSet &other);
    DataSet(DataSet &&other) noexcept;
    DataSet &operator=(DataSet &&other) noexcept;

    // --- structure -------------------------------------------------------
    // Replaces the fields and discards every record. The dataset is open after.
    void setFields(const QVector<FieldDef> &fields);
    int fieldCount() const;
    const FieldDef &field(int column) const;
    int fieldIndex(const QString &name) const;        // -1 when absent (case-insensitive)
    void setDisplayFormat(int column, const QString &format);

    bool isActive() const;                            // open: has a field list
    void close();                                     // no fields, no records

    // --- records ---------------------------------------------------------
    int recordCount() const;
    int appendRecord();                               // a record of nulls; returns its row
    void clearRecords();
    void reserve(int rows);                           // texts: room in proportion to those held

    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;        // invalid QVariant for null
    void setValue(int row, int column, const QVariant &value);   // invalid = null
    void setNull(int row, int column);

    // Typed access without QVariant; a null cell reads as 0 / empty.
    double asDouble(int row, int column) const;
    qint64 asInt(int row, int column) const;
    bool asBool(int row, int column) const;
    QString asString(int row, int column) const;      // raw text of the value, no format
    QByteArray asBytes(int row, int column) const;

    // Fast typed writers for the decoders (the column's type must match).
    void setString(int row, int column, const QString &value);
    // The same from UTF-8 bytes, converted straight into the dataset's storage
    // (ill-formed UTF-8 becomes U+FFFD).
    void setStringUtf8(int row, int column, const char *utf8, qsizetype size);
    void setInt(int row, int column, qint64 value);
    void setDouble(int row, int column, double value);
    void setBool(int row, int column, bool value);
    void setDate(int row, int column, const QDate &value);
    void setTime(int row, int column, const QTime &value);
    void setDateTime(int row, int column, const QDateTime &value);
    // The same from wall-clock date and time, without a time-zone lookup.
    void setDateTime(int row, int column, const QDate &date, const QTime &time);
    void setBytes(int row, int column, const QByteArray &value);

    // Text as a grid shows it: numbers through the field's display format in the
    // locale (no format: plain locale number), dates in the locale's short form,
    // Booleans as "True"/"False", nulls as the empty text.
    // Dates use the locale's short date with two-digit day and month and a
    // four-digit year ("dd.MM.yyyy" in Turkish), times its short time with seconds
    // ("HH:mm:ss"); a date-time shows date and time, or the date alone at midnight.
    // Byte fields show "(BLOB)".
    QString displayText(int row, int column, const QLocale &locale = QLocale()) const;

    // --- cursor ----------------------------------------------------------
    int recNo() const;                                // -1 when empty
    void setRecNo(int row);
    void first();
    void next();
    bool eof() const;
    // Value of the named field in the current record; invalid when there is no
    // such field or no current record.
    QVariant fieldByName(const QString &name) const;
    // Moves the cursor to the first record whose field equals value (numbers
    // compare numerically, texts exactly); returns false and keeps the cursor
    // when there is none.
    bool locate(const QString &fieldName, const QVariant &value);

    // Replaces structure and content with other's in one step (a data packet
    // assignment); other is left closed.
    void assignFrom(DataSet &&other);

private:
    friend class DataSetBuilder;      // the decoders' column-wise fill
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace orvan
