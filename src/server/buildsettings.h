#pragma once

// Fixed settings of the client build. The application server's host is not an
// option of the program; a build may replace it with
//   -DORVAN_APP_SERVER_HOST="\"server.example\""

#include <QString>

#ifndef ORVAN_APP_SERVER_HOST
#define ORVAN_APP_SERVER_HOST "127.0.0.1"
#endif

namespace orvan {

inline QString appServerHost()
{
    return QStringLiteral(ORVAN_APP_SERVER_HOST);
}
inline QString appServerPort()
{
    return QStringLiteral("9090");
}

} // namespace orvan
