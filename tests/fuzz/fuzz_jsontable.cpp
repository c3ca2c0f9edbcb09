// A JSON table from the server: decoded into a dataset or refused with a reason.

#include "server/dataset/dataset.h"
#include "server/dataset/tabledecoder.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                    static_cast<qsizetype>(size));
    orvan::DataSet set;
    QString error;
    const bool ok = orvan::decodeJsonTable(json, set, &error);
    // A refusal always says why.
    if (!ok && error.isEmpty())
        std::abort();
    return 0;
}
