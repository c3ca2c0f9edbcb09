// The firm's web server and the maker's download server on port 8080: stock
// pictures, the request form, the virtual-POS page, the web site and the installer.
#pragma once

#include "httpserver.h"

class QThreadPool;

namespace standin {

struct AppContext;

class WebServer
{
public:
    WebServer(AppContext &app, QThreadPool &pool, bool log);
    void handle(HttpRequest &&req, const Responder &r);
    static HttpResponse errorResponse(int status, const std::string &message);
    // The installer served at /exe/OrvanSetup.exe (a shell script); its signature
    // with the demo key is served at /exe/OrvanSetup.exe.sig.
    static std::string installerBytes();
    // How the download path serves the installer (`set-installer`): "signed"
    // (the default), "unsigned" (no signature), "other-key" (signed with a key
    // the client does not know), "cut" (chunked, cut before the last chunk),
    // "missing" (404).
    static const char *const installerModes[5];

private:
    HttpResponse serve(const HttpRequest &req);
    HttpResponse picture(const std::string &id);
    HttpResponse requestForm(const HttpRequest &req);
    HttpResponse virtualPos(const HttpRequest &req);
    HttpResponse installer(bool signature);

    AppContext &m_app;
    QThreadPool &m_pool;
    bool m_log;
};

std::string htmlEscape(const std::string &s);

} // namespace standin
