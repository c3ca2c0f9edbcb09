// An XML data packet from the server: decoded into a dataset or refused with a reason.

#include "server/dataset/datapacketdecoder.h"
#include "server/dataset/dataset.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                   static_cast<qsizetype>(size));
    orvan::DataSet set;
    QString error;
    const bool ok = orvan::decodeDataPacket(xml, set, &error);
    if (!ok && error.isEmpty())
        std::abort();
    return 0;
}
