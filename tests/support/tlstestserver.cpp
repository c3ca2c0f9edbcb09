#include "tlstestserver.h"

#include "httpserver.h"
#include "tlsserversocket.h"

#include <QDir>

namespace orvan::test {

std::shared_ptr<standin::TlsServerContext> testTlsContext(const QString &folder,
                                                          const QString &certificate)
{
    const QDir dir(folder);
    std::string error;
    auto tls = standin::TlsServerContext::load(dir.filePath(certificate).toStdString(),
                                               dir.filePath("server.key").toStdString(), error);
    if (!tls)
        qWarning("%s", error.c_str());
    return tls;
}

SmallAnswerServer::SmallAnswerServer(std::shared_ptr<standin::TlsServerContext> tls)
{
    m_thread.start();
    m_root = new QObject;
    m_root->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_root,
        [this, tls] {
            auto *server = new standin::HttpServer(
                "test",
                [this](standin::HttpRequest &&, standin::Responder responder) {
                    // Each request is counted and answered with the fixed answer text and the
                    // response's default status.
                    ++m_requests;
                    standin::HttpResponse response;
                    response.body = answer;
                    responder.send(response);
                },
                [](int status, const std::string &text) {
                    standin::HttpResponse response;
                    response.status = status;
                    response.body = text;
                    return response;
                },
                {}, m_root);
            if (tls)
                server->setTls(tls, false);
            server->listen(QHostAddress::LocalHost, 0);
            m_port = server->port();
        },
        Qt::BlockingQueuedConnection);
}

SmallAnswerServer::~SmallAnswerServer()
{
    QObject *root = m_root;
    // The root is deleted on the thread that owns it, and the blocking call makes sure it is gone
    // before the thread quits.
    QMetaObject::invokeMethod(root, [root] { delete root; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace orvan::test
