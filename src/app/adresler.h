#pragma once

// The addresses of the wholesaler's web server (stock pictures, request forms,
// the virtual-POS page), the firm's web site and the download server of new
// versions. They are settings of the build (CMake cache variables of the same
// names, see cmake/OrvanAddresses.cmake), each replaced at run time by the
// environment variable of the same name, as the application server's are.

#include "server/buildsettings.h"

#include <QString>

namespace orvan {

// Base address of the web server, ending in "/" (added when a setting lacks it).
inline QString webSunucuTabani()
{
    QString taban = adresAyari("ORVAN_WEB_SERVER_BASE", ORVAN_WEB_SERVER_BASE);
    if (!taban.endsWith(QLatin1Char('/')))
        taban += QLatin1Char('/');
    return taban;
}

// Host (and port) of the firm's web site; the menu shows it and opens
// "http://" + host + "/".
inline QString firmaSiteHost()
{
    return adresAyari("ORVAN_FIRM_SITE_HOST", ORVAN_FIRM_SITE_HOST);
}

// Base address of the download server, without the trailing "/".
inline QString indirmeTabani()
{
    QString taban = adresAyari("ORVAN_DOWNLOAD_BASE", ORVAN_DOWNLOAD_BASE);
    while (taban.endsWith(QLatin1Char('/')))
        taban.chop(1);
    return taban;
}

} // namespace orvan
