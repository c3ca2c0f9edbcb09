/*
 * Serves the port-8080 pages. handle moves each request onto the thread pool, where serve checks
 * the method and dispatches on the exact path to the stock picture, the request form, the
 * virtual-POS page, the home page or the three installer downloads; any other path gets a 404
 * page. Every HTML answer goes through html(), which wraps a body in a shared page and escapes
 * only the title. Database work borrows a connection from the application's pool for the length of
 * one handler. The installer handler reads the kurulum mode and the version setting on each
 * request, derives the installer, its manifest and its signature from installerBytes, and alters
 * one of them according to the mode.
 */
#include "webserver.h"

#include "appcontext.h"
#include "jsonvalue.h"
#include "media.h"
#include "updatesigning.h"

#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace standin {

// Replaces the five characters that can end an HTML text or a quoted attribute value; every other
// byte, including UTF-8 sequences, is copied unchanged.
std::string htmlEscape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Only the title is escaped. body is inserted raw, so every caller must escape any request text it
// puts into body.
HttpResponse html(const std::string &title, const std::string &body, int status = 200)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "text/html;charset=UTF-8";
    r.body = "<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>"
             + htmlEscape(title)
             + "</title><style>body{font-family:sans-serif;margin:2em;background:#f4f7fb}"
               "h1{color:#b41e28}table{border-collapse:collapse}td,th{padding:4px 10px;"
               "border:1px solid #ccd}label{display:inline-block;width:10em}"
               "input{margin:3px}</style></head><body>"
             + body + "</body></html>";
    return r;
}

// parseQuery's pairs become a map: a key given twice keeps the value assigned last. Later lookups
// with operator[] insert empty entries for absent keys.
std::map<std::string, std::string> queryMap(const std::string &q)
{
    std::map<std::string, std::string> m;
    for (auto &kv : parseQuery(q))
        m[kv.first] = kv.second;
    return m;
}

} // namespace

HttpResponse WebServer::errorResponse(int status, const std::string &message)
{
    return html("Hata", "<h1>" + std::to_string(status) + "</h1><p>" + htmlEscape(message)
                            + "</p>",
                status);
}

WebServer::WebServer(AppContext &app, QThreadPool &pool, bool log)
    : m_app(app), m_pool(pool), m_log(log)
{
}

// The request is moved into a shared_ptr so the lambda stays copyable for QThreadPool, and serve
// runs on a pool thread. Any std::exception becomes a 500 page, so the Responder gets exactly one
// response either way.
void WebServer::handle(HttpRequest &&req, const Responder &r)
{
    auto shared = std::make_shared<HttpRequest>(std::move(req));
    m_pool.start([this, shared, r] {
        HttpResponse resp;
        try {
            resp = serve(*shared);
        } catch (const std::exception &e) {
            resp = errorResponse(500, e.what());
        }
        if (m_log)
            std::fprintf(stderr, "[8080] %s %s %s -> %d (%zu bytes)\n", shared->peer.c_str(),
                         shared->method.c_str(), shared->target.c_str(), resp.status,
                         resp.body.size());
        r.send(std::move(resp));
    });
}

HttpResponse WebServer::serve(const HttpRequest &req)
{
    // Only GET and HEAD pass; the 405 answer names GET in its Allow header.
    if (req.method != "GET" && req.method != "HEAD") {
        HttpResponse e = errorResponse(405, "Bu adreste yalnız GET kullanılır.");
        e.headers.emplace_back("Allow", "GET");
        return e;
    }
    // Paths are compared exactly, so a trailing slash or a different letter case falls through to
    // the 404 page.
    const std::string &p = req.path;
    if (p == "/resimgoster.ashx")
        return picture(queryMap(req.query)["id"]);
    if (p == "/formmailgonder.aspx")
        return requestForm(req);
    if (p == "/velankart.html")
        return virtualPos(req);
    if (p == "/exe/OrvanSetup.exe")
        return installer(UpdateFile::Installer);
    if (p == "/exe/OrvanSetup.manifest")
        return installer(UpdateFile::Manifest);
    if (p == "/exe/OrvanSetup.manifest.sig")
        return installer(UpdateFile::Signature);
    if (p == "/" || p == "/index.html") {
        return html("Orvan Otomotiv",
                    "<h1>ORVAN OTOMOTİV</h1><p>Otomotiv yedek parçada güvenilir tedarikçiniz."
                    "</p><ul><li>50.000'den fazla stok kalemi</li><li>Aynı gün kargo</li>"
                    "<li>B2B sipariş sistemi</li></ul><p>İletişim: 0212 000 00 00 · "
                    "info@orvan.example</p><p><a href=\"/exe/OrvanSetup.exe\">B2B programını "
                    "indir</a></p>");
    }
    return errorResponse(404, "Sayfa bulunamadı: " + p);
}

HttpResponse WebServer::picture(const std::string &id)
{
    char *end = nullptr;
    long n = std::strtol(id.c_str(), &end, 10);
    // The id must be parsed fully by strtol (end reaches the terminator), be positive and fit in
    // int. "12" passes; "12a", "0", "-5" and "" get 404.
    if (id.empty() || *end != '\0' || n <= 0 || n > 2147483647L)
        return errorResponse(404, "Resim yok");
    auto db = m_app.pool.acquire();
    QueryResult q = db->query("SELECT adi, marka, resim FROM stok WHERE stokno = ?",
                              {int64_t(n)});
    // A picture is made only for an existing stock row whose resim column is 1. The JPEG is
    // generated from the row's name and brand, not read from storage.
    if (q.empty() || q.rows[0][2].toInt() != 1)
        return errorResponse(404, "Resim yok");
    HttpResponse r;
    r.contentType = "image/jpeg";
    r.body = stockPictureJpeg(int(n), q.rows[0][0].toText(), q.rows[0][1].toText());
    return r;
}

HttpResponse WebServer::requestForm(const HttpRequest &req)
{
    auto q = queryMap(req.query);
    // operator[] inserts an empty "id" when it is absent, so the stored JSON always carries an id
    // key.
    const std::string id = q["id"];
    if (q.count("gonder")) {
        // The form was submitted: keep the request in the outbox.
        std::string fields = "{";
        bool first = true;
        for (const auto &kv : q) {
            if (!first)
                fields += ',';
            first = false;
            appendJsonString(fields, kv.first);
            fields += ':';
            appendJsonString(fields, kv.second);
        }
        fields += '}';
        auto db = m_app.pool.acquire();
        // The outbox row is written inside a transaction; its time is the database's local now.
        inTransaction(*db, [&] {
            db->exec("INSERT INTO giden_posta (tur, bilgisayarid, baslik, konu, alanlar, tarih)"
                     " VALUES ('web-istek', ?, 'Kullanıcı İsteği', ?, ?,"
                     " strftime('%Y-%m-%d %H:%M:%S','now','localtime'))",
                     {id, q["firma"], fields});
        });
        return html("İstek Alındı",
                    "<h1>İsteğiniz alındı</h1><p>Bilgisayar ID: <b>" + htmlEscape(id)
                        + "</b></p><p>Firma: " + htmlEscape(q["firma"])
                        + "</p><p>Hesabınız tanımlandığında size haber verilecektir.</p>");
    }
    // carino, id and kullanici from the query are echoed, escaped, into hidden or prefilled
    // inputs, so the submitted form sends them back together with gonder=1.
    std::string body =
        "<h1>Orvan Otomotiv B2B İstek Formu</h1>"
        "<p>Bu bilgisayar sistemde kayıtlı değil. Kullanıcı tanımı için formu doldurun.</p>"
        "<form method=\"get\" action=\"formmailgonder.aspx\">"
        "<input type=\"hidden\" name=\"gonder\" value=\"1\">"
        "<input type=\"hidden\" name=\"carino\" value=\""
        + htmlEscape(q["carino"]) + "\"><input type=\"hidden\" name=\"id\" value=\""
        + htmlEscape(id) + "\"><p><label>Bilgisayar ID:</label><b>" + htmlEscape(id)
        + "</b></p><p><label>Firma Adı:</label><input name=\"firma\" size=\"40\"></p>"
          "<p><label>Yetkili:</label><input name=\"yetkili\" size=\"30\"></p>"
          "<p><label>Telefon:</label><input name=\"telefon\" size=\"20\"></p>"
          "<p><label>E-posta:</label><input name=\"mail\" size=\"30\"></p>"
          "<p><label>Kullanıcı Adı:</label><input name=\"kullanici\" value=\""
        + htmlEscape(q["kullanici"])
        + "\" size=\"20\"></p><p><input type=\"submit\" value=\"Gönder\"></p></form>";
    return html("Orvan Otomotiv B2B İstek Formu", body);
}

HttpResponse WebServer::virtualPos(const HttpRequest &req)
{
    auto q = queryMap(req.query);
    std::string rows;
    // The four fixed keys always get a row, which is empty when the key is absent from the query.
    for (const char *k : {"carino", "sube", "firmasi", "bakiye"})
        rows += "<tr><th>" + std::string(k) + "</th><td id=\"" + k + "\">" + htmlEscape(q[k])
                + "</td></tr>";
    return html("Sanal POS",
                "<h1>Sanal POS Ödeme</h1><p>Ödeme sayfası aşağıdaki bilgilerle açıldı:</p>"
                "<table>"
                    + rows + "</table><p>Sorgu: <code>" + htmlEscape(req.query)
                    + "</code></p><form><p><label>Kart No:</label><input size=\"19\"></p>"
                      "<p><label>Tutar:</label><input value=\""
                    + htmlEscape(q["bakiye"])
                    + "\"></p><p><input type=\"button\" value=\"Öde\" "
                      "onclick=\"alert('Deneme sunucusu: ödeme alınmaz.')\"></p></form>");
}

// The names that installer compares against as literals; renaming one here needs the same change
// there.
const char *const WebServer::installerModes[8] = {
    "signed", "unsigned", "other-key", "older", "other-version", "changed", "cut", "missing"};

HttpResponse WebServer::installer(UpdateFile file)
{
    std::string mode;
    long long version = 0;
    {
        // The settings are read on every request, so a change to kurulum or version applies to the
        // next download. The scoped block returns the connection before the hashing and signing. A
        // version that is not a number becomes 0 through atoll.
        auto db = m_app.pool.acquire();
        mode = db->scalar("SELECT deger FROM ayar WHERE anahtar = 'kurulum'", {}).toText();
        version = std::atoll(
            db->scalar("SELECT deger FROM ayar WHERE anahtar = 'version'", {}).toText().c_str());
    }
    // missing hides all three files; unsigned hides only the signature. Any mode not handled
    // below, including an empty one, serves the same as signed.
    if (mode == "missing" || (file == UpdateFile::Signature && mode == "unsigned"))
        return errorResponse(404, "Dosya bulunamadı");
    // older and other-version shift only the version written into the manifest, and the signature
    // is made over the shifted text, so it still verifies.
    if (mode == "older")
        --version;
    else if (mode == "other-version")
        ++version;
    const std::string bytes = installerBytes();
    // The manifest is always computed from the unmodified bytes, so in changed and cut mode the
    // published description still matches the original installer.
    const std::string manifest = updateManifest(bytes, version);
    HttpResponse r;
    switch (file) {
    case UpdateFile::Manifest:
        r.contentType = "text/plain;charset=UTF-8";
        r.body = manifest;
        return r;
    case UpdateFile::Signature:
        r.contentType = "application/octet-stream";
        // other-key generates a fresh key on each request, so two fetches get different
        // signatures.
        r.body = mode == "other-key" ? signWithStrangerKey(manifest)
                                     : signUpdate(manifest, demoUpdateKeyPem(), nullptr);
        return r;
    case UpdateFile::Installer:
        break;
    }
    r.contentType = "application/octet-stream";
    r.headers.emplace_back("Content-Disposition", "attachment; filename=\"OrvanSetup.exe\"");
    r.body = bytes;
    // The replacement is padded with spaces to the removed line's length minus one, then given its
    // newline. The size line therefore still matches while the digest does not. The line must
    // appear verbatim in installerBytes for find to locate it.
    if (mode == "changed") {
        // One command more in place of the comment line: the length stays.
        const std::string line = "# tells the user; it changes nothing else.\n";
        std::string other = "exit 3  # not the described installer";
        other.resize(line.size() - 1, ' ');
        r.body.replace(r.body.find(line), line.size(), other + '\n');
    }
    // cut leaves the body whole here; the flag tells the HTTP layer to stop before the last chunk.
    r.cutBeforeLastChunk = mode == "cut";
    return r;
}

// This text is what updateManifest hashes, so editing it changes every manifest and signature
// served.
std::string WebServer::installerBytes()
{
    return "#!/bin/sh\n"
           "# Orvan Otomotiv B2B installer stand-in: with /silent it records that it ran and\n"
           "# tells the user; it changes nothing else.\n"
           "dir=\"${XDG_DATA_HOME:-$HOME/.local/share}/Orvan\"\n"
           "mkdir -p \"$dir\"\n"
           "msg=\"Orvan Otomotiv B2B kurulumu (deneme) $(date '+%Y-%m-%d %H:%M:%S') \"\n"
           "if [ \"$1\" = \"/silent\" ]; then msg=\"$msg sessiz kurulum\"; fi\n"
           "echo \"$msg\" >> \"$dir/kurulum.log\"\n"
           "echo \"$msg\"\n"
           "if command -v notify-send >/dev/null 2>&1; then\n"
           "  notify-send 'Orvan Otomotiv B2B' \"$msg\" || true\n"
           "fi\n"
           "exit 0\n";
}

} // namespace standin
