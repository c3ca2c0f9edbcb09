#include "tabledecoder.h"

#include "valueparse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <cmath>
#include <limits>

namespace orvan {

namespace {

struct ColumnSpec
{
    FieldDef def;
    qint64 min = 0;          // range of an integer column
    qint64 max = 0;
    bool dateTimeForms = false;
};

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

// A JSON number that is an integer: QJsonValue keeps integer literals as
// integers; a value with a fraction or out of 64-bit range is refused.
bool jsonInteger(const QJsonValue &v, qint64 &out, QString &why)
{
    if (!v.isDouble()) {
        why = QStringLiteral("expected an integer");
        return false;
    }
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 i = v.toInteger(sentinel);
    if (i == sentinel && v.toDouble() != double(sentinel)) {
        const double d = v.toDouble();
        why = d != std::floor(d) ? QStringLiteral("integer with a fraction")
                                 : QStringLiteral("integer out of range");
        return false;
    }
    out = i;
    return true;
}

bool isoDateTime(const QString &text, FieldType type, DataSet &set, int row, int column)
{
    const QByteArray bytes = text.toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    if (type == FieldType::Time) {
        int msecs = 0;
        if (!valueparse::readTime(p, end, msecs) || p != end)
            return false;
        set.setTime(row, column, QTime::fromMSecsSinceStartOfDay(msecs));
        return true;
    }
    qint64 julianDay = 0;
    if (!valueparse::readDate(p, end, true, julianDay))
        return false;
    if (type == FieldType::Date) {
        if (p != end)
            return false;
        set.setDate(row, column, QDate::fromJulianDay(julianDay));
        return true;
    }
    int msecs = 0;                    // a bare date is midnight
    if (p != end) {
        if (*p != ' ')
            return false;
        ++p;
        if (!valueparse::readTime(p, end, msecs))
            return false;
        if (p != end) {
            int millis = 0;
            if (*p != '.' || !valueparse::readDigits(p + 1, end, 3, millis) || p + 4 != end)
                return false;
            msecs += millis;
        }
    }
    set.setDateTime(row, column, QDate::fromJulianDay(julianDay),
                    QTime::fromMSecsSinceStartOfDay(msecs));
    return true;
}

// Stores one cell; false with `why` when the value is not of the column's form.
bool storeCell(const QJsonValue &v, const ColumnSpec &info, DataSet &set, int row, int column,
               QString &why)
{
    if (v.isNull())
        return true;                  // the record was appended with nulls
    switch (info.def.type) {
    case FieldType::String:
        if (!v.isString()) {
            why = QStringLiteral("expected a string");
            return false;
        }
        set.setString(row, column, v.toString());
        return true;
    case FieldType::Boolean:
        if (!v.isBool()) {
            why = QStringLiteral("expected true or false");
            return false;
        }
        set.setBool(row, column, v.toBool());
        return true;
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        qint64 i = 0;
        if (!jsonInteger(v, i, why))
            return false;
        if (i < info.min || i > info.max) {
            why = QStringLiteral("integer out of range");
            return false;
        }
        set.setInt(row, column, i);
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd:
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            why = QStringLiteral("expected a number");
            return false;
        }
        set.setDouble(row, column, v.toDouble());
        return true;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        if (!v.isString() || !isoDateTime(v.toString(), info.def.type, set, row, column)) {
            why = info.def.type == FieldType::Date ? QStringLiteral("expected YYYY-MM-DD")
                : info.def.type == FieldType::Time ? QStringLiteral("expected hh:nn:ss")
                : QStringLiteral("expected YYYY-MM-DD hh:nn:ss.zzz");
            return false;
        }
        return true;
    case FieldType::Bytes: {
        if (!v.isArray()) {
            why = QStringLiteral("expected an array of bytes");
            return false;
        }
        const QJsonArray array = v.toArray();
        QByteArray bytes;
        bytes.reserve(array.size());
        for (const QJsonValue &b : array) {
            qint64 i = 0;
            if (!b.isDouble() || !jsonInteger(b, i, why) || i < 0 || i > 255) {
                why = QStringLiteral("expected bytes 0-255");
                return false;
            }
            bytes.append(char(i));
        }
        set.setBytes(row, column, bytes);
        return true;
    }
    }
    return false;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = QStringLiteral("Invalid table: ") + text;
    return false;
}

bool descriptorInteger(const QJsonArray &descriptor, int index, int &out)
{
    qint64 i = 0;
    QString why;
    const QJsonValue v = descriptor.at(index);
    if (!jsonInteger(v, i, why) || i < 0 || i > std::numeric_limits<int>::max())
        return false;
    out = int(i);
    return true;
}

} // namespace

bool decodeJsonTable(const QJsonObject &table, DataSet &target, QString *error)
{
    const QJsonValue descriptors = table.value(QLatin1String("table"));
    if (!descriptors.isArray())
        return fail(error, QStringLiteral("no \"table\" array of column descriptors"));

    QVector<ColumnSpec> specs;
    QSet<QString> foldedNames;
    QSet<QString> names;
    const QJsonArray descriptorArray = descriptors.toArray();
    for (int i = 0; i < descriptorArray.size(); ++i) {
        const QJsonValue dv = descriptorArray.at(i);
        const QString where = QStringLiteral("column descriptor %1: ").arg(i + 1);
        if (!dv.isArray() || dv.toArray().size() < 6)
            return fail(error, where + QStringLiteral("not an array of at least six items"));
        const QJsonArray descriptor = dv.toArray();
        ColumnSpec info;
        if (!descriptor.at(0).isString() || descriptor.at(0).toString().isEmpty())
            return fail(error, where + QStringLiteral("the name is not a non-empty string"));
        info.def.name = descriptor.at(0).toString();
        if (info.def.name == QLatin1String("table"))
            return fail(error, where + QStringLiteral("a column may not be named \"table\""));
        if (foldedNames.contains(info.def.name.toCaseFolded()))
            return fail(error, QStringLiteral("column \"%1\" is described twice")
                        .arg(info.def.name));
        foldedNames.insert(info.def.name.toCaseFolded());
        names.insert(info.def.name);
        int dataType = 0;
        if (!descriptorInteger(descriptor, 1, dataType))
            return fail(error, where + QStringLiteral("DataType is not an integer"));
        if (!fieldFromDataType(dataType, info))
            return fail(error, QStringLiteral("column \"%1\" has the unknown DataType %2")
                        .arg(info.def.name).arg(dataType));
        int scale = 0;
        int size = 0;
        if (!descriptorInteger(descriptor, 4, scale) || !descriptorInteger(descriptor, 5, size))
            return fail(error, QStringLiteral("column \"%1\": Scale and Size must be "
                                              "non-negative integers").arg(info.def.name));
        if (info.def.type == FieldType::String || info.def.type == FieldType::Bcd)
            info.def.size = size;
        if (info.def.type == FieldType::Bcd)
            info.def.scale = scale;
        specs.append(info);
    }

    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.key() != QLatin1String("table") && !names.contains(it.key()))
            return fail(error, QStringLiteral("member \"%1\" is not a described column")
                        .arg(it.key()));
    }

    QVector<QJsonArray> columns;
    columns.reserve(specs.size());
    qsizetype rows = -1;
    for (const ColumnSpec &info : specs) {
        const auto it = table.constFind(info.def.name);
        if (it == table.constEnd())
            return fail(error, QStringLiteral("column \"%1\" has no values").arg(info.def.name));
        if (!it.value().isArray())
            return fail(error, QStringLiteral("column \"%1\" is not an array")
                        .arg(info.def.name));
        columns.append(it.value().toArray());
        if (rows >= 0 && columns.last().size() != rows)
            return fail(error, QStringLiteral("column \"%1\" has %2 values, the first column %3")
                        .arg(info.def.name).arg(columns.last().size()).arg(rows));
        rows = columns.last().size();
    }
    if (rows < 0)
        rows = 0;
    if (rows > std::numeric_limits<int>::max() / 2)
        return fail(error, QStringLiteral("too many rows"));

    DataSet result;
    QVector<FieldDef> fields;
    fields.reserve(specs.size());
    for (const ColumnSpec &info : specs)
        fields.append(info.def);
    result.setFields(fields);
    result.reserve(int(rows));
    for (qsizetype r = 0; r < rows; ++r)
        result.appendRecord();

    // Column by column: each JSON array is walked once, in row order.
    QString why;
    for (int c = 0; c < specs.size(); ++c) {
        const ColumnSpec &info = specs.at(c);
        int r = 0;
        for (const QJsonValue &v : std::as_const(columns[c])) {
            if (!storeCell(v, info, result, r, c, why))
                return fail(error, QStringLiteral("column \"%1\", row %2: %3")
                            .arg(info.def.name).arg(r + 1).arg(why));
            ++r;
        }
    }
    result.first();
    target.assignFrom(std::move(result));
    return true;
}

bool decodeJsonTable(const QByteArray &json, DataSet &target, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("not valid JSON (%1 at offset %2)")
                    .arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return fail(error, QStringLiteral("not a JSON object"));
    return decodeJsonTable(document.object(), target, error);
}

} // namespace orvan
