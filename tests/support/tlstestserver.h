#pragma once

// For tests and benchmarks of the https connection: certificates made by
// openssl for the run (make-test-certs.sh), and the stand-in's HTTP server on a
// thread of its own, with or without TLS, answering every request with one
// small result and counting the requests it received.

#include "testtrust.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace standin {
class TlsServerContext;
}

namespace orvan::test {

// The TLS context of the stand-in for `certificate` of that folder, with its
// key; null (and a warning) when it cannot be loaded.
std::shared_ptr<standin::TlsServerContext> testTlsContext(const QString &folder,
                                                          const QString &certificate);

class SmallAnswerServer
{
public:
    static constexpr const char *answer = "{\"result\":[3]}";

    // Plain HTTP when tls is null. Listens on a free loopback port.
    explicit SmallAnswerServer(std::shared_ptr<standin::TlsServerContext> tls);
    ~SmallAnswerServer();
    SmallAnswerServer(const SmallAnswerServer &) = delete;
    SmallAnswerServer &operator=(const SmallAnswerServer &) = delete;

    quint16 port() const { return m_port; }
    int requests() const { return m_requests; }

private:
    QThread m_thread;
    QObject *m_root = nullptr;
    quint16 m_port = 0;
    std::atomic_int m_requests {0};
};

} // namespace orvan::test
