#pragma once

// A scripted stand-in for the application server, for tests and benchmarks:
// listens on a loopback port and plays back exchanges written by hand in
// tests/fixtures/wire/*.txt. It never uses the client's encoder.
//
// Script format:
//   # comment (outside sections)
//   >>> request
//   <request line and headers, one per line>
//   <empty line>
//   <body>
//   <<< response [close] [reset] [hold] [chunked]
//   <status line and headers>
//   <empty line>
//   <body>
// Head lines are sent/expected with CRLF; a body is the text up to the next
// marker without its last line break. In an expected request, {PORT} is the
// server's port, {LEN} any decimal number and {*} any text without a quote;
// in a response, {LEN} is the body's length in bytes. Response options:
// close = close the connection after sending (FIN), reset = abort it after
// sending (RST), hold = send nothing and keep the connection until the client
// or stop() ends it, chunked = send each body line as one chunk.
//
// A line "=== <name>" starts a named group of exchanges (see loadScript).
//
// Exchanges are served in order, across connections: a client that closes its
// connection gets the next exchange on its next one.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <thread>

namespace orvan::test {

struct Exchange
{
    QByteArray request; // expected request pattern
    QByteArray response; // bytes to send
    bool close = false;
    bool reset = false;
    bool hold = false;
};

// Reads a script from tests/fixtures/wire/<name>; with a group, only the
// exchanges after the line "=== <group>" up to the next "=== " line.
// A broken script ends the test program (qFatal).
QVector<Exchange> loadScript(const QString &name, const QString &group = QString());

// Whether actual matches the pattern of an expected request.
bool requestMatches(const QByteArray &pattern, const QByteArray &actual, quint16 port);

class FakeServer
{
public:
    // Listens on 127.0.0.1:port (0: a free port) and starts serving the script.
    explicit FakeServer(QVector<Exchange> script, quint16 port = 0);
    ~FakeServer();

    quint16 port() const { return m_port; }
    void stop();

    int connectionCount() const { return m_connections; }
    QList<QByteArray> requests() const;
    // Empty when every request received so far matches its exchange; otherwise
    // the first difference, expected and actual.
    QString mismatch() const;
    // Waits until n requests have arrived (false after timeoutMs).
    bool waitForRequests(int n, int timeoutMs = 5000) const;
    // Waits until the server has closed n connections (false after timeoutMs).
    bool waitForClosedConnections(int n, int timeoutMs = 5000) const;

    // Appends exchanges to the script while serving.
    void append(const QVector<Exchange> &more);

    // A port that was free a moment ago (for a listener started later).
    static quint16 freePort();

private:
    void serve();
    bool readRequest(int fd, QByteArray &request);
    bool waitReadable(int fd);

    QVector<Exchange> m_script;
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<int> m_connections {0};
    std::atomic<int> m_closedConnections {0};
    std::atomic<bool> m_stopping {false};
    std::thread m_thread;
};

} // namespace orvan::test
