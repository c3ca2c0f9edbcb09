// The application server on port 9090: routes POST /datasnap/rest/<class>/"<Method>"/
// to the remote methods (run on the worker pool) and to the channel hub.
#pragma once

#include "httpserver.h"

#include <functional>

class QThreadPool;

namespace standin {

struct AppContext;
class ChannelHub;

class AppServer
{
public:
    // Methods that write run on `writers` (one thread), the others on `pool`.
    AppServer(AppContext &app, ChannelHub &hub, QThreadPool &pool, QThreadPool &writers,
              bool log);

    void handle(HttpRequest &&req, const Responder &r);
    static HttpResponse errorResponse(int status, const std::string &message);

private:
    void runMethod(const std::string &name, const HttpRequest &req, const Responder &r);
    // DSAdmin: the callback channel and broadcasts.
    void runAdmin(const std::string &method, const HttpRequest &req, const Responder &r);

    AppContext &m_app;
    ChannelHub &m_hub;
    QThreadPool &m_pool;
    QThreadPool &m_writers;
    bool m_log;
};

} // namespace standin
