// A picture sent as hexadecimal text: decoded to bytes, or refused.

#include "app/hexpicture.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString hex = QString::fromLatin1(reinterpret_cast<const char *>(data),
                                            static_cast<qsizetype>(size));
    bool ok = false;
    const QByteArray bytes = orvan::HexResimCoz(hex, &ok);
    // Two hex digits make one byte: a decoded picture is never longer than that.
    if (ok && bytes.size() > hex.size() / 2 + 1)
        std::abort();
    return 0;
}
