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
    // The installer served at /exe/OrvanSetup.exe (a shell script); its
    // description at /exe/OrvanSetup.manifest (the version the server expects)
    // and the description's signature with the demo key at
    // /exe/OrvanSetup.manifest.sig.
    static std::string installerBytes();
    // How the download path serves the installer (`set-installer`): "signed"
    // (the default), "unsigned" (no signature), "other-key" (the description
    // signed with a key the client does not know), "older" (a signed release of
    // the version before the expected one), "other-version" (a signed release of
    // the version after it), "changed" (an installer other than the described
    // one, of the same length), "cut" (the installer chunked, cut before the
    // last chunk), "missing" (404 for all three).
    static const char *const installerModes[8];

private:
    HttpResponse serve(const HttpRequest &req);
    HttpResponse picture(const std::string &id);
    HttpResponse requestForm(const HttpRequest &req);
    HttpResponse virtualPos(const HttpRequest &req);
    enum class UpdateFile { Installer, Manifest, Signature };
    HttpResponse installer(UpdateFile file);

    AppContext &m_app;
    QThreadPool &m_pool;
    bool m_log;
};

std::string htmlEscape(const std::string &s);

} // namespace standin
