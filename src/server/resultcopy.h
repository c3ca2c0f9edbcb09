#pragma once

// Taking results out of the proxy before it goes: a table result (a reader)
// copied into a dataset, a data packet assigned to a dataset, a stream copied
// into the caller's buffer.

#include "server/dataset/dataset.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace orvan {

// A table result as the proxy holds it: the JSON text of the table as the
// answer carried it (not parsed yet), read once into a dataset with copyReader.
class TableReader
{
public:
    explicit TableReader(QByteArray json)
        : m_json(std::move(json))
    { }
    explicit TableReader(const QJsonObject &table);
    const QByteArray &text() const { return m_json; }
    // The table as a JSON object (parsed on each call; copyReader does not need it).
    QJsonObject json() const;
    // Hands the text over; the reader is empty after.
    QByteArray takeText() const { return std::move(m_json); }

private:
    mutable QByteArray m_json;
};

// Rebuilds target from the reader: its columns become the table's columns (names,
// types, sizes, in order), the old content is discarded, every row appended.
// Raises a Protocol ServerError for a malformed table (target keeps its content).
// The reader is read once: its text is taken over, and the memory of the part
// already read is given back while the rest is decoded; a second copy from the
// same reader finds no table.
void copyReader(const TableReader &reader, DataSet &target);

// Assigns a data packet result (its XML text in UTF-8) to target, replacing
// structure and content. Raises a Protocol ServerError for a malformed packet
// (target keeps its content).
void assignDataPacket(const QByteArray &packet, DataSet &target);

// Copies a stream result in blocks of 1024 bytes until a read returns fewer.
// Returns true and fills target when the copied length equals announcedSize.
// An announced size of 0, a missing stream or a length that differs from the
// announced size leaves target empty and returns false (no message: the
// document or picture is simply not there).
bool copyStream(const QByteArray *stream, qint64 announcedSize, QByteArray &target);

} // namespace orvan
