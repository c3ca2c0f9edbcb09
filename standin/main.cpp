// orvan-standin: the application server (9090), the web and download server (8080)
// and their administration commands, for running and testing the ordering client.
#include "admincli.h"
#include "standinserver.h"

#include <QGuiApplication>

#include <malloc.h>

#include <csignal>
#include <cstdio>

namespace {

void onSignal(int)
{
    // Ends the event loop, so main returns from exec and stops the server.
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    // Answers of a few hundred kilobytes are built for every search: keep such
    // blocks in the heap for reuse instead of mapping and unmapping them per call.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    // Also keeps up to 256 MiB of free memory at the top of the heap rather than handing it back
    // to the system after each answer.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Pictures and PDFs are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name, so only options and the command remain.
    args.removeFirst();

    standin::StandinConfig cfg;
    QString host = "127.0.0.1";
    QString tlsCa;
    QStringList rest;
    for (int k = 0; k < args.size(); ++k) {
        const QString a = args[k];
        // Takes the next argument as this option's value, moving k past it so it is not read as an
        // option itself; an option given last sets ok to false and the program exits with 2.
        auto value = [&](bool &ok) -> QString {
            ok = k + 1 < args.size();
            return ok ? args[++k] : QString();
        };
        bool ok = true;
        if (a == "--port") {
            cfg.appPort = quint16(value(ok).toUInt());
        } else if (a == "--web-port") {
            cfg.webPort = quint16(value(ok).toUInt());
        } else if (a == "--db") {
            cfg.dbPath = value(ok).toStdString();
        } else if (a == "--stocks") {
            cfg.demo.stocks = value(ok).toInt();
            if (cfg.demo.stocks < 10 || cfg.demo.stocks > 200000) {
                std::fprintf(stderr, "--stocks must be 10 to 200000\n");
                return 2;
            }
        } else if (a == "--seed") {
            cfg.demo.seed = value(ok).toULongLong();
        } else if (a == "--bind") {
            host = value(ok);
            cfg.bind = QHostAddress(host);
        } else if (a == "--workers") {
            // Out-of-range values are clamped instead of refused: --workers 100 gives 64, and text
            // that is not a number reads as 0 and gives 1.
            cfg.workers = qBound(1, value(ok).toInt(), 64);
        } else if (a == "--search-limit") {
            cfg.options.searchLimit = qBound(1, value(ok).toInt(), 200000);
        } else if (a == "--tls-cert") {
            cfg.tlsCertificate = value(ok).toStdString();
        } else if (a == "--tls-key") {
            cfg.tlsKey = value(ok).toStdString();
        } else if (a == "--tls-ca") {
            tlsCa = value(ok);
        } else if (a == "--quiet") {
            cfg.log = false;
        } else if (a == "--help" || a == "-h") {
            standin::printUsage();
            return 0;
        } else {
            // Anything that is not a known option is collected as the command and its arguments.
            rest << a;
        }
        if (!ok) {
            std::fprintf(stderr, "%s needs a value\n", a.toStdString().c_str());
            return 2;
        }
    }
    // The certificate and key must be given both or neither.
    if (cfg.tlsCertificate.empty() != cfg.tlsKey.empty()) {
        std::fprintf(stderr, "--tls-cert and --tls-key go together\n");
        return 2;
    }
    // The wildcard address is replaced by loopback only in the host shown and passed to the
    // commands; cfg.bind keeps what was given.
    if (host == "0.0.0.0" || host.isEmpty())
        host = "127.0.0.1";

    // No command, or serve, starts the servers; any other word goes to runAdminCommand, whose -1
    // means the command is unknown.
    if (!rest.isEmpty() && rest.first() != "serve") {
        int rc = standin::runAdminCommand(rest, QString::fromStdString(cfg.dbPath),
                                          cfg.demo.stocks, cfg.demo.seed, host, cfg.appPort,
                                          tlsCa);
        if (rc == -1) {
            std::fprintf(stderr, "unknown command %s\n\n", rest.first().toStdString().c_str());
            standin::printUsage();
            return 2;
        }
        return rc;
    }

    standin::StandinServer server(cfg);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "orvan-standin: %s\n", error.c_str());
        return 1;
    }
    // Prints the host text, not the bound address, and the ports the server reports after
    // starting.
    std::printf("orvan-standin: application server on %s:%u, web and download server on "
                "%s:%u, database %s%s\n",
                host.toStdString().c_str(), server.appPort(), host.toStdString().c_str(),
                server.webPort(), cfg.dbPath.c_str(),
                cfg.tlsCertificate.empty() ? "" : ", TLS only (https)");
    standin::printDemoUsers();
    std::fflush(stdout);
    // The handlers are installed only after a successful start, so Ctrl+C or SIGTERM ends the loop
    // and the server is stopped before exit.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    int rc = app.exec();
    server.stop();
    return rc;
}
