#pragma once

// Marshalled objects: the JSON object form in which records cross the wire,
//   {"type":"<unit>.<class>","id":<n>,"fields":{"F...":...}}
// Each record class lists its storage fields once, in declared order, in a
// table of WireField entries; writing, reading and the tests all use that table.

#include "jsonwriter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <variant>

namespace orvan {

template <class T> struct WireField
{
    const char *name; // storage field name, e.g. "FCARINO"
    std::variant<QString T::*, qint32 T::*, double T::*, bool T::*> member;
};

// Reads one marshalled object: checks the type name, the id and the fields
// object on construction, then takes members by name. A missing member leaves
// the target as it is (the constructor's default); unknown members are ignored.
// Every rejection raises a Protocol ServerError naming the class and member.
class MarshalReader
{
public:
    // ids collects the ids of one marshalled value (nested objects included).
    MarshalReader(const QJsonValue &value, const char *typeName, QSet<qint64> &ids);

    void read(const char *name, QString &target) const;
    void read(const char *name, qint32 &target) const;
    void read(const char *name, double &target) const;
    void read(const char *name, bool &target) const;
    // The member as a JSON array (an array of objects); false when missing.
    bool readArray(const char *name, QJsonArray &target) const;

    template <class T, class Table> void readFields(T &object, const Table &table) const
    {
        for (const WireField<T> &field : table)
            std::visit([&](auto member) { read(field.name, object.*member); }, field.member);
    }

    [[noreturn]] void fail(const QString &what) const;

private:
    QJsonValue member(const char *name) const;

    const char *m_typeName;
    QJsonObject m_fields;
};

// Writes {"type":...,"id":...,"fields":{ then the caller's members, then }}.
void beginMarshalled(QByteArray &out, const char *typeName, int id);
void endMarshalled(QByteArray &out);

inline void appendValue(QByteArray &out, const QString &v)
{
    json::appendString(out, v);
}
inline void appendValue(QByteArray &out, qint32 v)
{
    json::appendInt(out, v);
}
inline void appendValue(QByteArray &out, double v)
{
    json::appendDouble(out, v);
}
inline void appendValue(QByteArray &out, bool v)
{
    json::appendBool(out, v);
}

template <class T, class Table>
void writeFields(QByteArray &out, const T &object, const Table &table, bool first = true)
{
    for (const WireField<T> &field : table) {
        json::appendKey(out, field.name, first);
        first = false;
        std::visit([&](auto member) { appendValue(out, object.*member); }, field.member);
    }
}

// Value checks shared by the marshalling reader and the proxy's result reader.
// Each returns false when the JSON value is not of the type.
bool jsonToInt32(const QJsonValue &value, qint32 &out);
bool jsonToInt64(const QJsonValue &value, qint64 &out);
bool jsonToDouble(const QJsonValue &value, double &out);

} // namespace orvan

#include <memory>

namespace orvan {

// Reads one marshalled object of class T (T::TypeName, T::wireFields()).
template <class T> std::unique_ptr<T> readMarshalled(const QJsonValue &value, QSet<qint64> &ids)
{
    MarshalReader reader(value, T::TypeName, ids);
    auto object = std::make_unique<T>();
    reader.readFields(*object, T::wireFields());
    return object;
}

// Reads a whole marshalled value of class T: null gives no object.
template <class T> std::unique_ptr<T> readMarshalledValue(const QJsonValue &value)
{
    if (value.isNull())
        return nullptr;
    QSet<qint64> ids;
    return readMarshalled<T>(value, ids);
}

template <class T> void writeMarshalled(QByteArray &out, const T &object, int id)
{
    beginMarshalled(out, T::TypeName, id);
    writeFields(out, object, T::wireFields());
    endMarshalled(out);
}

// Parses one JSON value of any kind (object, array, text, number, null);
// raises a Protocol ServerError when the text is not valid JSON.
QJsonValue parseJsonValue(const QByteArray &text);

} // namespace orvan
