/*
 * Moves result values into their destinations: a table's JSON text or an XML data packet is
 * decoded into a DataSet, where a decoder failure becomes a Protocol ServerError carrying the
 * decoder's message, and a stream is copied into a byte array and checked against its announced
 * length.
 */
#include "resultcopy.h"

#include "server/dataset/datapacketdecoder.h"
#include "server/dataset/tabledecoder.h"
#include "servererror.h"

#include <QBuffer>
#include <QJsonDocument>

namespace orvan {

// Keeps the object as compact JSON text, the same form copyReader decodes for a reader built from
// the answer's bytes.
TableReader::TableReader(const QJsonObject &table)
    : m_json(QJsonDocument(table).toJson(QJsonDocument::Compact))
{
}

QJsonObject TableReader::json() const
{
    return QJsonDocument::fromJson(m_json).object();
}

void copyReader(const TableReader &reader, DataSet &target)
{
    QString error;
    if (!decodeJsonTable(reader.takeText(), target, &error)) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucudan gelen tablo okunamadı: ") + error);
    }
}

void assignDataPacket(const QByteArray &packet, DataSet &target)
{
    QString error;
    if (!decodeDataPacket(packet, target, &error)) {
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucudan gelen veri paketi okunamadı: ") + error);
    }
}

bool copyStream(const QByteArray *stream, qint64 announcedSize, QByteArray &target)
{
    target.clear();
    if (announcedSize == 0 || !stream)
        return false;
    QBuffer source;
    source.setData(*stream);
    source.open(QIODevice::ReadOnly); // at its start
    constexpr qint64 blockSize = 1024;
    char block[blockSize];
    qint64 read = 0;
    // A 2500-byte stream reads 1024, 1024 and then 452, and the short read ends the loop; a stream
    // of exactly 2048 bytes needs one more read, which returns 0.
    do {
        read = source.read(block, blockSize);
        if (read > 0)
            target.append(block, read);
    } while (read == blockSize);
    if (target.size() != announcedSize) {
        target.clear();
        return false;
    }
    return true;
}

} // namespace orvan
