#include "standinserver.h"

#include "appserver.h"
#include "sqlitestorage.h"
#include "tlsserversocket.h"
#include "webserver.h"

#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace standin {

bool ensureDatabase(const std::string &path, const DemoOptions &demo, std::string &error,
                    bool *created)
{
    try {
        SqliteStorage storage(path);
        auto db = storage.connect();
        if (schemaExists(*db)) {
            upgradeSchema(*db);
            if (created)
                *created = false;
            return true;
        }
        // Schema creation and demo rows share one write transaction, so an exception from either
        // rolls both back.
        inTransaction(*db, [&] {
            createSchema(*db);
            fillDemoData(*db, demo);
        });
        if (created)
            *created = true;
        return true;
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
}

StandinServer::StandinServer(StandinConfig config) : m_config(std::move(config)) {}

StandinServer::~StandinServer()
{
    stop();
}

bool StandinServer::start(std::string &error)
{
    // A short-lived connection prepares the file before anything is built, so a failure here
    // leaves m_thread null and stop() with nothing to do.
    if (!ensureDatabase(m_config.dbPath, m_config.demo, error))
        return false;
    m_hub = std::make_unique<ChannelHub>(m_config.channelTiming);
    m_app = std::make_unique<AppContext>(std::make_shared<SqliteStorage>(m_config.dbPath),
                                         m_hub.get(), m_config.options);
    try {
        // The stocks are read into memory now, so the first search waits for nothing.
        auto db = m_app->pool.acquire();
        m_app->stocks.current(*db);
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
    m_pool = std::make_unique<QThreadPool>();
    // qMax keeps at least one thread, e.g. workers = 0 still gives a pool of one.
    m_pool->setMaxThreadCount(qMax(1, m_config.workers));
    // An expiry timeout of -1 keeps idle threads alive instead of letting them exit.
    m_pool->setExpiryTimeout(-1);
    // The database takes one writer at a time: one thread runs the methods that
    // write, in the order they came, without waits on the database's lock.
    m_writers = std::make_unique<QThreadPool>();
    m_writers->setMaxThreadCount(1);
    m_writers->setExpiryTimeout(-1);
    m_appServer = std::make_unique<AppServer>(*m_app, *m_hub, *m_pool, *m_writers,
                                              m_config.log);
    m_webServer = std::make_unique<WebServer>(*m_app, *m_pool, m_config.log);

    // Sockets must be made on the thread whose event loop serves them, so a root QObject is moved
    // to a plain QThread and everything parented to it lives there.
    m_thread = new QThread;
    m_thread->setObjectName("standin-io");
    m_root = new QObject;
    m_root->moveToThread(m_thread);
    m_thread->start();

    std::shared_ptr<TlsServerContext> tls;
    // Either path being set means load must succeed or start fails; with neither set, tls stays
    // null and both ports are plain.
    if (!m_config.tlsCertificate.empty() || !m_config.tlsKey.empty()) {
        tls = TlsServerContext::load(m_config.tlsCertificate, m_config.tlsKey, error);
        if (!tls)
            return false;
    }

    bool ok = false;
    // BlockingQueuedConnection runs the lambda on the I/O thread and waits for it, which is what
    // lets it capture ok, error and tls by reference.
    QMetaObject::invokeMethod(
        m_root,
        [&] {
            auto *app = new HttpServer(
                "app", [this](HttpRequest &&r, Responder resp) {
                    m_appServer->handle(std::move(r), resp);
                },
                &AppServer::errorResponse, m_config.limits, m_root);
            auto *web = new HttpServer(
                "web", [this](HttpRequest &&r, Responder resp) {
                    m_webServer->handle(std::move(r), resp);
                },
                &WebServer::errorResponse, m_config.limits, m_root);
            if (tls) {
                app->setTls(tls, m_config.log);
                web->setTls(tls, m_config.log);
            }
            // On a listen failure the lambda returns with ok still false; the servers already made
            // remain children of m_root, and stop() deletes them.
            if (!app->listen(m_config.bind, m_config.appPort)) {
                error = "cannot listen on port " + std::to_string(m_config.appPort) + ": "
                        + app->errorString();
                return;
            }
            if (!web->listen(m_config.bind, m_config.webPort)) {
                error = "cannot listen on port " + std::to_string(m_config.webPort) + ": "
                        + web->errorString();
                return;
            }
            // With a configured port of 0 the system picks one, so the real ports are read back
            // here for appPort() and webPort().
            m_appPort = app->port();
            m_webPort = web->port();
            // The hub is swept every 50 ms on the I/O thread; the timer is a child of m_root, so
            // deleting the root stops it.
            auto *sweep = new QTimer(m_root);
            QObject::connect(sweep, &QTimer::timeout, m_root, [this] { m_hub->sweep(); });
            sweep->start(50);
            ok = true;
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        return false;
    }
    return true;
}

void StandinServer::stop()
{
    // Returns early when start never reached the thread or stop already ran, which makes the
    // destructor's call harmless after an explicit stop.
    if (!m_thread)
        return;
    if (m_hub)
        m_hub->closeAll();
    QObject *root = m_root;
    // The root and its children (servers and timer) are deleted on the thread they live on, so the
    // delete is posted there and waited for.
    QMetaObject::invokeMethod(
        root, [root] { delete root; }, Qt::BlockingQueuedConnection);
    m_root = nullptr;
    // Work already queued on both pools finishes before the I/O thread quits.
    if (m_pool)
        m_pool->waitForDone();
    if (m_writers)
        m_writers->waitForDone();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace standin
