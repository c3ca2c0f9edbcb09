/*
 * Implements the administration commands: runAdminCommand picks the command named by args[0] and
 * returns its exit code, or -1 when args[0] names no such command. The sign, local-id and
 * broadcast commands never touch the database. Every other command first goes through
 * ensureDatabase, which also builds a missing database from the demo options. The commands other
 * than create-db then open one SqliteStorage connection and change tables inside inTransaction.
 * set-news and set-price then call broadcastTo, which posts BroadcastToChannel on the channel
 * "Kozalak" to the running server through HttpClient, over TLS when a CA file is given.
 */
#include "admincli.h"

#include "computerid.h"
#include "demodata.h"
#include "httpclient.h"
#include "jsonvalue.h"
#include "sqlitestorage.h"
#include "standinserver.h"
#include "updatesigning.h"
#include "webserver.h"

#include <QFile>

#include <algorithm>

#include <cstdio>

namespace standin {

void printUsage()
{
    std::printf(
        "orvan-standin: stand-in application, web and download server\n\n"
        "  orvan-standin [serve] [options]      start the servers (creates the database)\n"
        "  orvan-standin create-db [--force]    create and fill the database\n"
        "  orvan-standin users                  list users and their computer IDs\n"
        "  orvan-standin bind ID USER           let computer ID log in as USER\n"
        "  orvan-standin bind-local USER        bind this machine's computer ID to USER\n"
        "  orvan-standin local-id               print this machine's computer ID\n"
        "  orvan-standin set-news TEXT          change the scrolling text (and broadcast)\n"
        "  orvan-standin set-price STOKNO PRICE change a stock's list price (and broadcast)\n"
        "  orvan-standin set-version N          the program version the server expects\n"
        "  orvan-standin set-installer MODE     how the installer is served: signed (default),\n"
        "                                       unsigned, other-key, older, other-version,\n"
        "                                       changed, cut, missing\n"
        "  orvan-standin sign FILE --version N [--key PEM]\n"
        "                                       write OrvanSetup.manifest (version N, size and\n"
        "                                       SHA-256 of FILE) and its Ed25519 signature\n"
        "                                       OrvanSetup.manifest.sig beside FILE (the demo\n"
        "                                       key unless --key)\n"
        "  orvan-standin grow-orders CARINO N   repeats a customer's order lines up to N\n"
        "  orvan-standin broadcast [JSON]       broadcast on \"Kozalak\" via the running server\n"
        "    (to a running server that serves TLS: --tls-ca FILE, the PEM file of the CA\n"
        "     that signed its certificate)\n\n"
        "options: --port 9090 --web-port 8080 --db FILE --stocks N (3000, up to 200000)\n"
        "         --seed S --bind ADDRESS (127.0.0.1) --workers N (8) --quiet\n"
        "         --search-limit N (2000)\n"
        "         --tls-cert FILE --tls-key FILE  serve both ports over TLS only (PEM\n"
        "                                         certificate chain and its key)\n");
}

// demoUsers reports the row count through n. Each row prints its password and its already bound
// computer ID next to the type.
void printDemoUsers()
{
    int n = 0;
    const DemoUser *u = demoUsers(n);
    std::printf("Demo users (user name / password, computer ID already bound):\n");
    for (int k = 0; k < n; ++k)
        std::printf("  %-7s / %-5s  type %d  %-12s %s\n", u[k].name, u[k].password, u[k].type,
                    u[k].computerId, u[k].what);
}

namespace {

// Returns 0 only for a completed call answered with status 200. With quietFailure the failure is
// only a note on stdout, because the database change it follows has already been committed and its
// caller still exits 0.
int broadcastTo(const QString &host, int port, const QString &tlsCa, const std::string &json,
                bool quietFailure)
{
    HttpClient c(host.toStdString(), port, 3000);
    ClientResponse r;
    // When useTls fails, the call is skipped and the report below shows the error that useTls
    // wrote into r.error.
    if (tlsCa.isEmpty() || c.useTls(tlsCa.toStdString(), r.error)) {
        // The channel name and the message are joined as a comma-separated parameter list, so json
        // must already be valid JSON text. For example, {"olay":"haber"} gives
        // "Kozalak",{"olay":"haber"}.
        std::string params = "\"Kozalak\"," + json;
        r = c.call("BroadcastToChannel", params, "DSAdmin");
    }
    if (!r.ok || r.status != 200) {
        // A server that serves TLS closes a plain request unanswered.
        const char *hint = tlsCa.isEmpty() && r.error == "connection closed"
                               ? " (if it serves TLS: --tls-ca FILE)"
                               : "";
        if (!quietFailure)
            std::fprintf(stderr, "broadcast failed: %s %s%s\n", r.error.c_str(),
                         r.body.c_str(), hint);
        else
            std::printf("(no running server on %s:%d was told: %s%s; clients see the change "
                        "at their next refresh)\n",
                        host.toStdString().c_str(), port, r.error.c_str(), hint);
        return 1;
    }
    std::printf("broadcast sent on Kozalak\n");
    return 0;
}

// The user is looked up by exact name before the ID is checked, so a missing user is reported even
// when the ID is empty as well.
int bindUser(DbConnection &db, const std::string &id, const std::string &user)
{
    QueryResult u = db.query("SELECT sirano, musteritipi FROM kullanici WHERE adi = ?", {user});
    if (u.empty()) {
        std::fprintf(stderr, "no user named %s (see: orvan-standin users)\n", user.c_str());
        return 1;
    }
    if (id.empty()) {
        std::fprintf(stderr, "empty computer ID\n");
        return 1;
    }
    inTransaction(db, [&] {
        // The upsert on bilgisayarid moves an ID that is already bound to another user over to
        // this one. Each ID therefore names at most one user, while a user can hold several IDs.
        db.exec("INSERT INTO bilgisayar (bilgisayarid, kullanici) VALUES (?, ?)"
                " ON CONFLICT (bilgisayarid) DO UPDATE SET kullanici = excluded.kullanici",
                {id, u.rows[0][0]});
    });
    std::printf("computer ID %s now logs in as %s (type %lld)\n", id.c_str(), user.c_str(),
                static_cast<long long>(u.rows[0][1].toInt()));
    return 0;
}

} // namespace

int runAdminCommand(const QStringList &args, const QString &dbPath, int stocks,
                    unsigned long long seed, const QString &host, int port,
                    const QString &tlsCa)
{
    if (args.isEmpty())
        return -1;
    const QString cmd = args.first();
    // A command must appear in this list before anything else runs. A misspelt command or a server
    // option such as --port therefore comes back as -1 and creates no database.
    static const QStringList known = {"create-db", "users",      "bind",      "bind-local",
                                      "local-id",  "set-news",   "set-price", "set-version",
                                      "grow-orders", "broadcast", "set-installer", "sign"};
    if (!known.contains(cmd))
        return -1;
    // The arguments are parsed by hand. --key and --version each take the next argument and the
    // first bare argument is the file. Anything else, such as a second file, an unknown option or
    // an option without its value, clears ok and prints the usage with exit code 2. For example,
    // "sign setup.exe --version 7" gives file setup.exe, version 7 and an empty key.
    if (cmd == "sign") {
        QString file, key;
        long long version = -1;
        bool ok = args.size() >= 2;
        for (int i = 1; ok && i < args.size(); ++i) {
            if (args[i] == "--key" && i + 1 < args.size()) {
                key = args[++i];
            } else if (args[i] == "--version" && i + 1 < args.size()) {
                // A value that does not parse clears ok, and the range check keeps versions within
                // 0 to 999999999. version stays -1 when --version is absent, and that is rejected
                // below.
                version = args[++i].toLongLong(&ok);
                ok = ok && version >= 0 && version <= 999999999;
            } else if (!args[i].startsWith("--") && file.isEmpty()) {
                file = args[i];
            } else {
                ok = false;
            }
        }
        if (!ok || file.isEmpty() || version < 0) {
            std::fprintf(stderr, "usage: orvan-standin sign FILE --version N "
                                 "[--key PRIVATE-KEY.pem]\n");
            return 2;
        }
        return signFileCommand(file.toStdString(), version, key.toStdString());
    }
    if (cmd == "local-id") {
        // The ID is printed as it is, and it can be empty on a machine without a disk serial or an
        // adapter address.
        std::printf("%s\n", localComputerId().c_str());
        return 0;
    }
    if (cmd == "broadcast") {
        // Without an argument the notice {"olay":"yonetim"} is sent. An argument that parses as
        // JSON is sent unchanged and any other text is quoted as a JSON string, so "broadcast
        // hello" sends "hello". A failure goes to stderr with exit code 1.
        std::string json = "{\"olay\":\"yonetim\"}";
        if (args.size() > 1) {
            json = args[1].toStdString();
            if (!parseJson(json).ok) { // a plain text is sent as a JSON string
                std::string s;
                appendJsonString(s, json);
                json = s;
            }
        }
        return broadcastTo(host, port, tlsCa, json, false);
    }
    // --force is looked for anywhere in args, but only create-db acts on it. It removes the
    // database together with the SQLite WAL and shared-memory files, so that ensureDatabase builds
    // a fresh one with demo data.
    const bool force = args.contains("--force");
    if (cmd == "create-db" && force && QFile::exists(dbPath)) {
        QFile::remove(dbPath);
        QFile::remove(dbPath + "-wal");
        QFile::remove(dbPath + "-shm");
    }
    DemoOptions demo;
    demo.stocks = stocks;
    demo.seed = seed;
    std::string error;
    bool created = false;
    // ensureDatabase creates the database when it is missing, filled from stocks and seed, and
    // reports through created whether it did.
    if (!ensureDatabase(dbPath.toStdString(), demo, error, &created)) {
        std::fprintf(stderr, "database %s: %s\n", dbPath.toStdString().c_str(), error.c_str());
        return 1;
    }
    if (cmd == "create-db") {
        std::printf("%s %s\n", dbPath.toStdString().c_str(),
                    created ? "created with demo data" : "already exists (use --force)");
        printDemoUsers();
        return 0;
    }
    // One connection serves the whole command. Any std::exception thrown by a query or exec below
    // is caught at the end, printed, and turned into exit code 1.
    SqliteStorage storage(dbPath.toStdString());
    auto db = storage.connect();
    try {
        if (cmd == "users") {
            // The LEFT JOIN keeps users who have no bound computer ID. group_concat joins several
            // IDs with ", ", giving one row per user in sirano order.
            QueryResult q = db->query(
                "SELECT k.adi, k.sifre, k.musteritipi, k.aktif, k.carino, k.saticino,"
                " group_concat(b.bilgisayarid, ', ') FROM kullanici k"
                " LEFT JOIN bilgisayar b ON b.kullanici = k.sirano GROUP BY k.sirano"
                " ORDER BY k.sirano");
            std::printf("%-8s %-6s %-4s %-5s %-6s %-6s %s\n", "USER", "PASS", "TYPE", "AKTIF",
                        "CARINO", "SATICI", "COMPUTER IDS");
            for (const auto &r : q.rows)
                std::printf("%-8s %-6s %-4lld %-5lld %-6lld %-6lld %s\n", r[0].toText().c_str(),
                            r[1].toText().c_str(), static_cast<long long>(r[2].toInt()),
                            static_cast<long long>(r[3].toInt()),
                            static_cast<long long>(r[4].toInt()),
                            static_cast<long long>(r[5].toInt()), r[6].toText().c_str());
            return 0;
        }
        if (cmd == "bind") {
            if (args.size() < 3) {
                std::fprintf(stderr, "usage: orvan-standin bind COMPUTERID USER\n");
                return 2;
            }
            // The ID is upper-cased and its spaces are removed, so "ab 12" is bound as "AB12". The
            // user name is upper-cased before the lookup as well.
            QString id = args[1].toUpper();
            id.remove(' ');
            return bindUser(*db, id.toStdString(), args[2].toUpper().toStdString());
        }
        if (cmd == "bind-local") {
            if (args.size() < 2) {
                std::fprintf(stderr, "usage: orvan-standin bind-local USER\n");
                return 2;
            }
            // The local ID is used exactly as localComputerId returns it, with no upper-casing or
            // space removal. The empty check gives a clearer message than the one bindUser would
            // print.
            std::string id = localComputerId();
            if (id.empty()) {
                std::fprintf(stderr, "this machine has no disk serial and no adapter address; "
                                     "its computer ID is empty\n");
                return 1;
            }
            return bindUser(*db, id, args[1].toUpper().toStdString());
        }
        if (cmd == "set-news") {
            if (args.size() < 2) {
                std::fprintf(stderr, "usage: orvan-standin set-news TEXT\n");
                return 2;
            }
            // ayar holds key/value pairs with anahtar as the conflict target. This upsert creates
            // or replaces the kayanyazi row. The broadcast after the commit only nudges connected
            // clients, and the command exits 0 even when no server answers.
            inTransaction(*db, [&] {
                db->exec("INSERT INTO ayar VALUES ('kayanyazi', ?) ON CONFLICT (anahtar)"
                         " DO UPDATE SET deger = excluded.deger",
                         {args[1].toStdString()});
            });
            std::printf("scrolling text changed\n");
            broadcastTo(host, port, tlsCa, "{\"olay\":\"haber\"}", true);
            return 0;
        }
        if (cmd == "set-price") {
            bool ok1 = false, ok2 = false;
            // Both values parse only when at least three arguments are given. Otherwise ok1 and
            // ok2 stay false and the usage is printed. A negative price is refused too.
            int stokno = args.size() > 2 ? args[1].toInt(&ok1) : 0;
            double price = args.size() > 2 ? args[2].toDouble(&ok2) : 0;
            if (!ok1 || !ok2 || price < 0) {
                std::fprintf(stderr, "usage: orvan-standin set-price STOKNO PRICE\n");
                return 2;
            }
            int64_t n = inTransaction(*db, [&] {
                return db->exec("UPDATE stok SET fiyat = ? WHERE stokno = ?", {price, stokno});
            });
            // exec's result is taken as the count of changed rows, so 0 means that no stock has
            // that stokno.
            if (n == 0) {
                std::fprintf(stderr, "no stock %d\n", stokno);
                return 1;
            }
            std::printf("stock %d now costs %.2f\n", stokno, price);
            broadcastTo(host, port, tlsCa, "{\"olay\":\"fiyat\"}", true);
            return 0;
        }
        if (cmd == "grow-orders") {
            bool okCari = false, okCount = false;
            const int carino = args.size() > 2 ? args[1].toInt(&okCari) : 0;
            const int target = args.size() > 2 ? args[2].toInt(&okCount) : 0;
            // N must lie between 1 and 1000000. Anything else, or a CARINO or N that does not
            // parse, prints the usage with exit code 2.
            if (!okCari || !okCount || target < 1 || target > 1000000) {
                std::fprintf(stderr, "usage: orvan-standin grow-orders CARINO N (1 to 1000000)\n");
                return 2;
            }
            const int64_t have = db->scalar("SELECT count(*) FROM siparis_satir WHERE carino = ?",
                                            {carino}).toInt();
            // With no lines there is nothing to copy, and the modulus have below would be zero.
            if (have == 0) {
                std::fprintf(stderr, "customer %d has no ordered lines to repeat\n", carino);
                return 1;
            }
            // The customer's own lines are repeated in turn until there are N.
            const char *sql =
                "WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq"
                " WHERE n + 1 < ?),"
                " tmpl AS (SELECT *, row_number() OVER (ORDER BY stokhar_no) - 1 AS rn"
                " FROM siparis_satir WHERE carino = ?)"
                " INSERT INTO siparis_satir (idno, carino, sepetsirano, stokno, barkod,"
                " stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4,"
                " tutar, indirimtutar, netbirimfiyat, nettutar, vergitutari,"
                " teslimedilen, kalan, tarih, verenid, veren)"
                " SELECT t.idno, t.carino, t.sepetsirano, t.stokno, t.barkod, t.stokadi,"
                " t.miktar, t.birimfiyat, t.ilkfiyat, t.kdv, t.ind1, t.ind2, t.ind3,"
                " t.ind4, t.tutar, t.indirimtutar, t.netbirimfiyat, t.nettutar,"
                " t.vergitutari, t.teslimedilen, t.kalan, t.tarih, t.verenid, t.veren"
                " FROM seq JOIN tmpl t ON t.rn = seq.n % ?";
            // When the customer already has N lines or more, nothing is inserted or removed, and
            // the existing count is printed.
            if (target > have) {
                inTransaction(*db, [&] {
                    // The parameters bind in order: the number of rows to add (the limit of seq),
                    // the customer, and have as the modulus.
                    db->exec(sql, {int64_t(target - have), int64_t(carino), have});
                });
            }
            std::printf("customer %d now has %d ordered lines\n", carino,
                        int(db->scalar("SELECT count(*) FROM siparis_satir WHERE carino = ?",
                                       {carino}).toInt()));
            return 0;
        }
        if (cmd == "set-installer") {
            const std::string mode = args.size() > 1 ? args[1].toStdString() : std::string();
            // The mode must match an entry of WebServer::installerModes exactly. It is stored
            // under the ayar key kurulum, and no broadcast follows.
            if (std::find(std::begin(WebServer::installerModes),
                          std::end(WebServer::installerModes), mode)
                == std::end(WebServer::installerModes)) {
                std::fprintf(stderr, "usage: orvan-standin set-installer "
                                     "signed|unsigned|other-key|older|other-version|"
                                     "changed|cut|missing\n");
                return 2;
            }
            inTransaction(*db, [&] {
                db->exec("INSERT INTO ayar VALUES ('kurulum', ?) ON CONFLICT (anahtar)"
                         " DO UPDATE SET deger = excluded.deger",
                         {mode});
            });
            std::printf("the installer is now served %s\n", mode.c_str());
            return 0;
        }
        if (cmd == "set-version") {
            bool ok = false;
            // Any value that toInt accepts, negative ones included, is stored as decimal text
            // under the ayar key version.
            int v = args.size() > 1 ? args[1].toInt(&ok) : 0;
            if (!ok) {
                std::fprintf(stderr, "usage: orvan-standin set-version N\n");
                return 2;
            }
            inTransaction(*db, [&] {
                db->exec("INSERT INTO ayar VALUES ('version', ?) ON CONFLICT (anahtar)"
                         " DO UPDATE SET deger = excluded.deger",
                         {std::to_string(v)});
            });
            std::printf("expected version is now %d\n", v);
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return -1;
}

} // namespace standin
