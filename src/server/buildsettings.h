#pragma once

// Fixed settings of the client build. The application server's host is not an
// option of the program; a build may replace it with
//   -DORVAN_APP_SERVER_HOST="\"server.example\""

#include <QString>

#ifndef ORVAN_APP_SERVER_HOST
#define ORVAN_APP_SERVER_HOST "127.0.0.1"
#endif

namespace orvan {

// The environment variables ORVAN_APP_SERVER_HOST and ORVAN_APP_SERVER_PORT
// replace host and port, so that tests and trial runs reach a server of their own.
inline QString appServerHost()
{
    const QString host = qEnvironmentVariable("ORVAN_APP_SERVER_HOST");
    return host.isEmpty() ? QStringLiteral(ORVAN_APP_SERVER_HOST) : host;
}
inline QString appServerPort()
{
    const QString port = qEnvironmentVariable("ORVAN_APP_SERVER_PORT");
    return port.isEmpty() ? QStringLiteral("9090") : port;
}

} // namespace orvan
