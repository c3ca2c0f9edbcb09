#pragma once

// The application server's address. Scheme, host and port are settings of the build
// (CMake cache variables ORVAN_APP_SERVER_SCHEME, ORVAN_APP_SERVER_HOST and
// ORVAN_APP_SERVER_PORT, written
// into the generated header adresayarlari.h), so that a wholesaler builds its
// package for its own server. Like every address setting of the client, each is
// replaced at run time by the environment variable of the same name, so that
// tests and trial runs reach a server of their own.

#include "adresayarlari.h"

#include <QString>
#include <QtGlobal>

namespace orvan {

// An address setting: the environment variable `ad` when it is set and not
// blank (trimmed), otherwise the value the build was made with.
inline QString adresAyari(const char *ad, const char *derlemeDegeri)
{
    const QString deger = qEnvironmentVariable(ad).trimmed();
    return deger.isEmpty() ? QString::fromUtf8(derlemeDegeri) : deger;
}

// "http" or "https". Any other value from the environment is ignored with a
// warning: the build's scheme is used.
inline QString appServerScheme()
{
    const QString scheme =
        adresAyari("ORVAN_APP_SERVER_SCHEME", ORVAN_APP_SERVER_SCHEME).toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return scheme;
    qWarning("ORVAN_APP_SERVER_SCHEME \"%s\" is neither http nor https; using %s",
             qPrintable(scheme), ORVAN_APP_SERVER_SCHEME);
    return QStringLiteral(ORVAN_APP_SERVER_SCHEME);
}

inline QString appServerHost()
{
    return adresAyari("ORVAN_APP_SERVER_HOST", ORVAN_APP_SERVER_HOST);
}

// A port from the environment that is not a number from 1 to 65535 is ignored
// with a warning: the build's port is used.
inline QString appServerPort()
{
    const QString port = adresAyari("ORVAN_APP_SERVER_PORT", ORVAN_APP_SERVER_PORT);
    bool sayi = false;
    const int deger = port.toInt(&sayi);
    if (sayi && deger >= 1 && deger <= 65535)
        return QString::number(deger);
    qWarning("ORVAN_APP_SERVER_PORT \"%s\" is not a port number; using %s",
             qPrintable(port), ORVAN_APP_SERVER_PORT);
    return QStringLiteral(ORVAN_APP_SERVER_PORT);
}

} // namespace orvan
