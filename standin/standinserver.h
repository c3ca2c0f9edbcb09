// Runs the stand-in: opens (or creates and fills) the database, starts the
// application server and the web server on an I/O thread of their own, with the
// methods running on a bounded worker pool.
#pragma once

#include "appcontext.h"
#include "channelhub.h"
#include "demodata.h"

#include <QHostAddress>

#include <memory>
#include <string>

class QThread;
class QThreadPool;
class QObject;

namespace standin {

class AppServer;
class WebServer;
class HttpServer;

struct StandinConfig
{
    std::string dbPath = "orvan-standin.db";
    DemoOptions demo;
    QHostAddress bind = QHostAddress::LocalHost;
    quint16 appPort = 9090;   // 0: any free port
    quint16 webPort = 8080;   // 0: any free port
    int workers = 8;
    bool log = true;
    ServerOptions options;
    ChannelHub::Timing channelTiming;
    HttpLimits limits;
    // PEM certificate and key: both ports then serve TLS only.
    std::string tlsCertificate;
    std::string tlsKey;
};

// Creates and fills the database when the file has no schema yet. Returns false
// with a message when the file cannot be used.
bool ensureDatabase(const std::string &path, const DemoOptions &demo, std::string &error,
                    bool *created = nullptr);

class StandinServer
{
public:
    explicit StandinServer(StandinConfig config);
    ~StandinServer();

    bool start(std::string &error);
    void stop();

    quint16 appPort() const { return m_appPort; }
    quint16 webPort() const { return m_webPort; }
    AppContext &context() { return *m_app; }
    ChannelHub &hub() { return *m_hub; }

private:
    StandinConfig m_config;
    std::unique_ptr<ChannelHub> m_hub;
    std::unique_ptr<AppContext> m_app;
    std::unique_ptr<QThreadPool> m_pool;
    std::unique_ptr<QThreadPool> m_writers;
    std::unique_ptr<AppServer> m_appServer;
    std::unique_ptr<WebServer> m_webServer;
    QThread *m_thread = nullptr;
    QObject *m_root = nullptr; // lives on the I/O thread; parent of the servers
    quint16 m_appPort = 0;
    quint16 m_webPort = 0;
};

} // namespace standin
