/*
 * Reads marshalled objects out of parsed JSON, writes their envelope, and turns answer text into
 * one JSON value. A MarshalReader checks the envelope when it is constructed and then hands out
 * typed members by name. Every rejection goes through fail, which throws, so no code after a
 * failed check runs. parseJsonValue runs the strict text check first, then Qt's parser, then
 * replaces lone surrogates.
 */
#include "marshal.h"

#include "servererror.h"

#include <QCborValue>
#include <QJsonArray>

#include <cmath>

namespace orvan {

bool jsonToInt64(const QJsonValue &value, qint64 &out)
{
    if (!value.isDouble())
        return false;
    // Qt's parser keeps integer literals as 64-bit integers; a number that only
    // fits a double (a fraction, or out of range) is not an integer.
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    if (!cbor.isInteger())
        return false;
    out = cbor.toInteger();
    return true;
}

bool jsonToInt32(const QJsonValue &value, qint32 &out)
{
    qint64 wide = 0;
    // The range check comes after the 64-bit read, so 2147483648 is refused instead of wrapping.
    if (!jsonToInt64(value, wide) || wide < INT32_MIN || wide > INT32_MAX)
        return false;
    out = static_cast<qint32>(wide);
    return true;
}

bool jsonToDouble(const QJsonValue &value, double &out)
{
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return std::isfinite(out);
}

MarshalReader::MarshalReader(const QJsonValue &value, const char *typeName, QSet<qint64> &ids)
    : m_typeName(typeName)
{
    if (!value.isObject())
        fail(QStringLiteral("nesne bekleniyordu"));
    const QJsonObject object = value.toObject();
    if (object.value(QLatin1String("type")).toString() != QLatin1String(typeName))
        fail(QStringLiteral("beklenmeyen tür adı \"%1\"")
                 .arg(object.value(QLatin1String("type")).toString()));
    qint64 id = 0;
    // The id must be a positive integer; e.g. 0, -3 or 1.5 is refused.
    if (!jsonToInt64(object.value(QLatin1String("id")), id) || id <= 0)
        fail(QStringLiteral("geçersiz id"));
    // The set spans one whole marshalled value, so a nested object that repeats an id already read
    // is refused.
    if (ids.contains(id))
        fail(QStringLiteral("id %1 birden fazla kez kullanılmış").arg(id));
    ids.insert(id);
    const QJsonValue fields = object.value(QLatin1String("fields"));
    if (!fields.isObject())
        fail(QStringLiteral("\"fields\" bir nesne değil"));
    m_fields = fields.toObject();
}

void MarshalReader::fail(const QString &what) const
{
    throw ServerError(
        ServerError::Protocol,
        QStringLiteral("Sunucu cevabı okunamadı: %1: %2").arg(QLatin1String(m_typeName), what));
}

QJsonValue MarshalReader::member(const char *name) const
{
    return m_fields.value(QLatin1String(name));
}

void MarshalReader::read(const char *name, QString &target) const
{
    const QJsonValue v = member(name);
    // Only an absent member keeps the default; an explicit null is present but not text, so it is
    // refused, and the other overloads treat null the same way.
    if (v.isUndefined())
        return;
    if (!v.isString())
        fail(QStringLiteral("%1 metin değil").arg(QLatin1String(name)));
    target = v.toString();
}

void MarshalReader::read(const char *name, qint32 &target) const
{
    const QJsonValue v = member(name);
    if (v.isUndefined())
        return;
    if (!jsonToInt32(v, target))
        fail(QStringLiteral("%1 32 bitlik bir tamsayı değil").arg(QLatin1String(name)));
}

void MarshalReader::read(const char *name, double &target) const
{
    const QJsonValue v = member(name);
    if (v.isUndefined())
        return;
    if (!jsonToDouble(v, target))
        fail(QStringLiteral("%1 sayı değil").arg(QLatin1String(name)));
}

void MarshalReader::read(const char *name, bool &target) const
{
    const QJsonValue v = member(name);
    if (v.isUndefined())
        return;
    if (!v.isBool())
        fail(QStringLiteral("%1 true/false değil").arg(QLatin1String(name)));
    target = v.toBool();
}

bool MarshalReader::readArray(const char *name, QJsonArray &target) const
{
    const QJsonValue v = member(name);
    // A missing member returns false and leaves target unchanged; a null member is refused like
    // any other non-array.
    if (v.isUndefined())
        return false;
    if (!v.isArray())
        fail(QStringLiteral("%1 dizi değil").arg(QLatin1String(name)));
    target = v.toArray();
    return true;
}

// Leaves the object open inside "fields"; the caller writes its members, and endMarshalled closes
// both braces, so each begin needs exactly one end.
void beginMarshalled(QByteArray &out, const char *typeName, int id)
{
    out.append("{\"type\":");
    json::appendString(out, typeName);
    out.append(",\"id\":");
    json::appendInt(out, id);
    out.append(",\"fields\":{");
}

void endMarshalled(QByteArray &out)
{
    out.append("}}");
}

} // namespace orvan

#include "server/dataset/jsoncheck.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvan {

namespace {

QString withoutLoneSurrogates(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // A high surrogate directly followed by a low one is a valid pair, and skipping the low
        // one keeps both; any other surrogate, high or low, becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// Lone surrogates of \u escapes become U+FFFD, as in every other reader of
// server strings.
QJsonValue replaceLoneSurrogates(const QJsonValue &value)
{
    if (value.isString())
        return withoutLoneSurrogates(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue item : value.toArray())
            array.append(replaceLoneSurrogates(item));
        return array;
    }
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject object;
        for (auto it = in.begin(); it != in.end(); ++it)
            object.insert(withoutLoneSurrogates(it.key()), replaceLoneSurrogates(it.value()));
        return object;
    }
    return value;
}

} // namespace

QJsonValue parseJsonValue(const QByteArray &text)
{
    // Qt's reader is lenient where the other readers of answers are not (it
    // takes unknown escapes, keeps the last of two members of one name): the
    // text is checked first, the same way as everywhere else.
    if (const jsonscan::JsonFault fault = jsonscan::checkJson(text.cbegin(), text.cend())) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı geçerli JSON değil: %1 (konum %2)")
                              .arg(QLatin1String(fault.what))
                              .arg(fault.offset));
    }
    // QJsonDocument takes only an object or an array at the top.
    QJsonParseError error;
    // Wrapping lets a bare string, number or null through; the size check below refuses any text
    // that does not form exactly one element, such as an empty text, which gives "[]".
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        throw ServerError(
            ServerError::Protocol,
            QStringLiteral("Sunucu cevabı geçerli JSON değil: %1").arg(error.errorString()));
    }
    const QJsonValue value = document.array().at(0);
    if (text.contains("\\ud") || text.contains("\\uD"))
        return replaceLoneSurrogates(value);
    return value;
}

} // namespace orvan
