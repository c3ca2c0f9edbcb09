#pragma once

// Fixed addresses of the client build: the wholesaler's web server (stock
// pictures, request forms, the virtual-POS page), the firm's web site and the
// maker's download server. A build may replace them, e.g.
//   -DORVAN_WEB_SERVER_BASE="\"http://web.example/\""

#include <QString>

#ifndef ORVAN_WEB_SERVER_BASE
#define ORVAN_WEB_SERVER_BASE "http://127.0.0.1:8080/"
#endif
#ifndef ORVAN_FIRM_SITE_HOST
#define ORVAN_FIRM_SITE_HOST "127.0.0.1:8080"
#endif
#ifndef ORVAN_DOWNLOAD_BASE
#define ORVAN_DOWNLOAD_BASE "http://127.0.0.1:8080"
#endif

namespace orvan {

// Base address of the web server, ending in "/".
inline QString webSunucuTabani()
{
    return QStringLiteral(ORVAN_WEB_SERVER_BASE);
}

// Host (and port) of the firm's web site; the menu shows it and opens
// "http://" + host + "/".
inline QString firmaSiteHost()
{
    return QStringLiteral(ORVAN_FIRM_SITE_HOST);
}

// Base address of the download server, without the trailing "/".
inline QString indirmeTabani()
{
    return QStringLiteral(ORVAN_DOWNLOAD_BASE);
}

} // namespace orvan
