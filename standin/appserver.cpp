/*
 * Serves the application port. handle checks the HTTP method, Content-Length and path on the
 * calling thread, then queues each request on a thread pool: methods of MethodKind::Writes go to
 * the writers pool, and DSAdmin calls and all other methods go to the main pool. runMethod parses
 * _parameters, validates them against the method's MethodSpec, and refuses session records that
 * sessionIsGenuine rejects. It then runs the method on a pooled connection and wraps the answer as
 * {"result":[...]}, sending it whole or streamed in parts. runAdmin serves the channel hub's
 * consume and broadcast calls. Errors leave as {"error":message} with their status.
 */
#include "appserver.h"

#include "appcontext.h"
#include "channelhub.h"
#include "methodhelpers.h"
#include "methodregistry.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <cstdio>

namespace standin {

HttpResponse AppServer::errorResponse(int status, const std::string &message)
{
    HttpResponse r;
    r.status = status;
    r.body = "{\"error\":";
    // The message is escaped by appendJsonString, so quotes in it cannot break the JSON body.
    appendJsonString(r.body, message);
    r.body += '}';
    return r;
}

AppServer::AppServer(AppContext &app, ChannelHub &hub, QThreadPool &pool,
                     QThreadPool &writers, bool log)
    : m_app(app), m_hub(hub), m_pool(pool), m_writers(writers), m_log(log)
{
}

namespace {

const char kForgedSession[] = "Oturum bilgileri geçersiz: kullanıcı, şifre veya bilgisayar"
                              " kaydı tutmuyor. Lütfen yeniden giriş yapın.";

// "/datasnap/rest/TServerMethods1/\"StokAraGetirOrvan\"/" -> class and method.
bool splitPath(const std::string &path, std::string &cls, std::string &method)
{
    const std::string prefix = "/datasnap/rest/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string rest = path.substr(prefix.size());
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return false;
    cls = rest.substr(0, slash);
    method = rest.substr(slash + 1);
    if (method.size() >= 2 && method.front() == '"' && method.back() == '"')
        method = method.substr(1, method.size() - 2);
    return !cls.empty() && !method.empty() && method.find('/') == std::string::npos;
}

// Parses the body and returns its _parameters, or sends the error and returns false.
bool takeParameters(const std::string &body, JsonValue &doc, const Responder &r)
{
    JsonParseResult p = parseJson(body);
    if (!p.ok) {
        r.send(AppServer::errorResponse(400, "request body is not valid JSON: " + p.error));
        return false;
    }
    const JsonValue *params = p.value.isObject() ? p.value.member("_parameters") : nullptr;
    if (!params || !params->isArray()) {
        r.send(AppServer::errorResponse(400, "request body has no _parameters array"));
        return false;
    }
    doc = std::move(p.value);
    return true;
}

} // namespace

void AppServer::handle(HttpRequest &&req, const Responder &r)
{
    if (req.method != "POST") {
        HttpResponse e = errorResponse(405, "only POST is served on this port");
        e.headers.emplace_back("Allow", "POST");
        r.send(e);
        return;
    }
    // The connection is marked to close, since without a length the end of this request's body on
    // the connection cannot be found.
    if (!req.hasContentLength) {
        HttpResponse e = errorResponse(400, "request without Content-Length");
        e.close = true;
        r.send(e);
        return;
    }
    std::string cls, method;
    if (!splitPath(req.path, cls, method)) {
        r.send(errorResponse(404, "unknown path " + req.path));
        return;
    }
    if (cls == "DSAdmin") {
        // Its body is parsed on a worker like a method's: a large or deep one never
        // holds the connections of everybody else.
        auto shared = std::make_shared<HttpRequest>(std::move(req));
        m_pool.start([this, method, shared, r] { runAdmin(method, *shared, r); });
        return;
    }
    // Only TServerMethods1 has methods. An unknown name is answered with 404 before any worker
    // time is spent on it.
    const MethodSpec *m = cls == "TServerMethods1" ? catalogue().find(method) : nullptr;
    if (!m) {
        r.send(errorResponse(404, "unknown method " + cls + "." + method));
        return;
    }
    auto shared = std::make_shared<HttpRequest>(std::move(req));
    QThreadPool &pool = m->kind == MethodKind::Writes ? m_writers : m_pool;
    pool.start([this, method, shared, r] { runMethod(method, *shared, r); });
}

void AppServer::runAdmin(const std::string &method, const HttpRequest &req, const Responder &r)
{
    JsonValue doc;
    if (method == "ConsumeClientChannel") {
        if (takeParameters(req.body, doc, r))
            m_hub.consume(doc.member("_parameters")->array(), r);
        return;
    }
    if (method == "BroadcastToChannel") {
        if (!takeParameters(req.body, doc, r))
            return;
        const auto &p = doc.member("_parameters")->array();
        // Exactly two parameters are accepted, and the first must be a string naming the channel.
        if (p.size() != 2 || !p[0].isString()) {
            r.send(errorResponse(400, "BroadcastToChannel expects a channel name and a "
                                      "message"));
            return;
        }
        std::string data;
        // The message is serialised again from the parsed value, so any JSON value (object, string
        // or number) reaches the hub as JSON text.
        appendJsonValue(data, p[1]);
        m_hub.broadcast(p[0].toString(), data);
        HttpResponse ok;
        ok.body = "{\"result\":[true]}";
        r.send(ok);
        return;
    }
    r.send(errorResponse(404, "unknown method DSAdmin." + method));
}

void AppServer::runMethod(const std::string &name, const HttpRequest &req, const Responder &r)
{
    // When the client has gone while the request waited in the queue, no parsing or database work
    // is spent on it.
    if (!r.alive())
        return;
    QElapsedTimer timer;
    timer.start();
    // The method is looked up again by name; handle only queued names it had found.
    const MethodSpec *m = catalogue().find(name);
    JsonValue doc;
    if (!takeParameters(req.body, doc, r)) {
        if (m_log)
            std::fprintf(stderr, "[9090] %s %s -> 400\n", req.peer.c_str(), name.c_str());
        return;
    }
    HttpResponse resp;
    bool streamed = false;
    std::vector<std::pair<std::string, std::string>> answerHeaders;
    try {
        const auto &args = doc.member("_parameters")->array();
        // sessions is indexed like args, and the loop below reads args, m->args and sessions by
        // the same position k. A null session argument is not checked.
        std::vector<SessionRecord> sessions = MethodRegistry::validate(*m, args);
        auto db = m_app.pool.acquire();
        // A method acts for the user of a session record only when the record is
        // the one issued at log-in; a forged one changes and reveals nothing.
        for (size_t k = 0; k < args.size(); ++k) {
            if (m->args[k].type == ArgType::Session && !args[k].isNull()
                && !sessionIsGenuine(*db, sessions[k]))
                throw MethodError(403, kForgedSession);
        }
        Call call(m_app, *db, args, std::move(sessions));
        call.setRequestHeaders(&req.headers);
        struct KeepHeaders
        {
            Call &call;
            std::vector<std::pair<std::string, std::string>> &out;
            ~KeepHeaders() { out = std::move(call.answerHeaders); }
        } keepHeaders {call, answerHeaders};
        // A large answer leaves in parts while the method still builds it.
        call.setPartSink([&](std::string &&part) {
            // The first part opens the stream with the result prefix and the headers gathered so
            // far. Headers added after that point no longer reach this client.
            if (!streamed) {
                streamed = true;
                HttpResponse head;
                head.body = "{\"result\":[" + part;
                head.headers = call.answerHeaders;
                r.startStream(std::move(head));
            } else {
                r.sendPart(std::move(part));
            }
        });
        std::string inner = m->run(call);
        if (streamed) {
            // The last piece the method returns is followed by the closing of the result list and
            // the object.
            r.sendPart(std::move(inner));
            r.sendPart("]}");
            r.endStream();
        } else {
            // In place: the answer can be a few hundred kilobytes.
            resp.body = std::move(inner);
            resp.body.insert(0, "{\"result\":[");
            resp.body += "]}";
        }
    } catch (const MethodError &e) {
        // A MethodError carries its own HTTP status. Any other exception becomes 500, with the
        // method name and the exception's text.
        resp = errorResponse(e.status, e.what());
    } catch (const std::exception &e) {
        resp = errorResponse(500, std::string("server error in ") + name + ": " + e.what());
    }
    for (auto &h : answerHeaders)
        resp.headers.push_back(std::move(h));
    if (streamed && resp.status != 200) {
        // Part of the answer has left: the client must see it cut short.
        r.abortStream();
    }
    if (m_log) {
        std::fprintf(stderr, "[9090] %s %s -> %d (%lld ms, %s)\n", req.peer.c_str(),
                     name.c_str(), resp.status, static_cast<long long>(timer.elapsed()),
                     streamed ? "streamed"
                              : (std::to_string(resp.body.size()) + " bytes").c_str());
    }
    // A streamed answer has already been sent through the responder, and resp is only used for the
    // log line.
    if (!streamed)
        r.send(std::move(resp));
}

} // namespace standin
