// The settings file: whatever it holds reads without harm, and what the client
// writes back reads back to the same content.

#include "app/inifile.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    orvan::IniFile ini;
    ini.parse(content);
    const QByteArray written = ini.toUtf8();
    orvan::IniFile again;
    again.parse(written);
    if (again.toUtf8() != written)
        std::abort();
    return 0;
}
