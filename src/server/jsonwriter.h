#pragma once

// Compact JSON text in the order the caller writes it. QJsonObject sorts its
// members by name, but marshalled objects must carry their storage fields in
// declared order, so request bodies are written with these helpers instead.

#include <QByteArray>
#include <QString>

namespace orvan::json {

void appendString(QByteArray &out, const QString &value);
void appendString(QByteArray &out, const char *latin1);
void appendInt(QByteArray &out, qint64 value);
// Shortest text that reads back to the same double. Raises a Protocol
// ServerError for NaN and infinities, which JSON cannot carry.
void appendDouble(QByteArray &out, double value);
void appendBool(QByteArray &out, bool value);
void appendNull(QByteArray &out);
// "name": with a leading comma unless first.
void appendKey(QByteArray &out, const char *name, bool first);

} // namespace orvan::json
