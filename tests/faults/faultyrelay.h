#pragma once

// A loopback relay between the client and a real application server (the
// stand-in) that misbehaves on purpose for chosen remote methods: it holds a
// request until the test lets it go, answers late, cuts an answer in the
// middle of its body with a reset, or hands over a changed body (malformed
// JSON, a broken data packet, a picture that is no hexadecimal text), or
// declares another length than it sends. It relays the web and download server
// as well; there a fault is armed by the last part of the path
// ("resimgoster.ashx", "OrvanSetup.exe").
//
// Every request is forwarded once, on a fresh connection to the server, so
// the server's database shows exactly what the client asked for; the relay
// counts the calls of each method. A fault is armed for the next call of one
// method and used up by it. When the server cannot be reached, the client's
// connection is reset without an answer, as a server that died would leave it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace orvan::test {

class FaultyRelay
{
public:
    struct Fault
    {
        enum Kind { Hold, Delay, ResetMidBody, EditBody, WrongLength };
        Kind kind = Delay;
        int delayMs = 0;
        qint64 lengthDelta = 0;
        std::function<QByteArray(const QByteArray &body)> edit;

        // The request waits before it is forwarded until release() is called.
        static Fault hold() { return {Hold, 0, 0, {}}; }
        // The server's answer is passed on after this pause.
        static Fault delay(int ms) { return {Delay, ms, 0, {}}; }
        // Half of the answer's body is sent, then the connection is reset.
        static Fault resetMidBody() { return {ResetMidBody, 0, 0, {}}; }
        // The server's body is replaced by edit(body) (with a matching length).
        static Fault editBody(std::function<QByteArray(const QByteArray &)> edit)
        {
            return {EditBody, 0, 0, std::move(edit)};
        }
        // The answer declares its length off by delta: above 0 the connection is
        // closed after the whole body, short of what was declared; below 0 only the
        // declared part of the body is sent, as if it were all.
        static Fault wrongLength(qint64 delta) { return {WrongLength, 0, delta, {}}; }
    };

    explicit FaultyRelay(quint16 serverPort);
    ~FaultyRelay();
    FaultyRelay(const FaultyRelay &) = delete;
    FaultyRelay &operator=(const FaultyRelay &) = delete;

    quint16 port() const { return m_port; }

    // Arms a fault for the next call of the method (by its catalogue name).
    void arm(const QString &method, Fault fault);
    // Calls of a method received so far (a held one included).
    int calls(const QString &method) const;
    // Waits until the method has been called n times (false after timeoutMs).
    bool waitForCalls(const QString &method, int n, int timeoutMs = 10000) const;
    // Lets every held request go on.
    void release();
    void stop();

private:
    void acceptLoop();
    void serveClient(int fd);
    bool readRequest(int fd, QByteArray &request);
    bool readResponse(int fd, QByteArray &statusLine, QByteArray &contentType,
                      QByteArray &body);
    bool waitReadable(int fd, int timeoutMs);
    bool fill(int fd, QByteArray &buffer);
    void pause(int ms);

    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listenFd = -1;
    std::atomic<bool> m_stopping {false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QHash<QString, QList<Fault>> m_faults;
    QHash<QString, int> m_calls;
    bool m_released = false;
    QList<int> m_clientFds;
    std::list<std::thread> m_clientThreads;
};

} // namespace orvan::test
