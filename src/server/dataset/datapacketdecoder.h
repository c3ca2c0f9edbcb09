#pragma once

// Assigns an XML data packet (a data packet result of the application server)
// to a dataset, replacing structure and content in one step. Written as one
// streaming pass over the text: no document tree is built.

#include "dataset.h"

#include <QByteArray>
#include <QString>

namespace orvan {

// Returns false and sets *error (when given) to a clear text when the packet is
// not well-formed, has no METADATA/FIELDS, names an unknown fieldtype, has a ROW
// attribute naming no field, or holds a value that does not parse as its type.
// On failure the dataset keeps its previous structure and content.
bool decodeDataPacket(const QByteArray &xmlUtf8, DataSet &target, QString *error = nullptr);
bool decodeDataPacket(const QString &xml, DataSet &target, QString *error = nullptr);

} // namespace orvan
