#pragma once

// Copies a JSON table (a table result of the application server) into a
// dataset: the dataset's fields are replaced by the table's columns, in
// descriptor order, and every row is appended. The text is read in one pass
// straight into the dataset's typed columns; no document tree is built.

#include "dataset.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace orvan {

// Returns false and sets *error (when given) to a clear text on malformed input
// (a column written twice included: which copy was meant cannot be known); the
// dataset then keeps its previous structure and content, never half-built.
bool decodeJsonTable(const char *json, qsizetype size, DataSet &target, QString *error = nullptr);
bool decodeJsonTable(const QByteArray &json, DataSet &target, QString *error = nullptr);
// The same, consuming the text: when no other array shares its bytes, the memory
// of the part read is given back while the columns are built (a large answer
// then does not hold its text and its rows in full at once).
bool decodeJsonTable(QByteArray &&json, DataSet &target, QString *error = nullptr);
bool decodeJsonTable(const QJsonObject &table, DataSet &target, QString *error = nullptr);

} // namespace orvan
