#pragma once

// A fake application server for widget tests: answers each remote method with a
// canned result set by the test and records every call it receives (method name
// and arguments), so a test checks what a window sent. It speaks the wire
// contract only as far as a test needs: POST with Content-Length, one JSON body,
// persistent connections, one thread per connection.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orvan::test {

struct RecordedCall
{
    QString method;
    QJsonArray parameters;
    QByteArray authorization; // the Authorization header as sent; empty when absent
};

class RecordingServer
{
public:
    RecordingServer();
    ~RecordingServer();

    // Listens on a free loopback port; returns false when it cannot.
    bool start();
    void stop();
    quint16 port() const { return m_port; }

    // The "result" array answered for a method (out-arguments then the return
    // value), e.g. setResult("SepetSatirSil", QJsonArray{1}).
    void setResult(const QString &method, const QJsonArray &result);
    // Answers the method with the status (500 unless given) and {"error": text}.
    void setError(const QString &method, const QString &text, int status = 500);
    // Computes the answer from the call (for answers that depend on arguments);
    // returns the result array.
    void setHandler(const QString &method,
                    std::function<QJsonArray(const QJsonArray &parameters)> handler);
    // Methods without an answer get {"result":[]} (a method without a value).

    // Checks credentials from now on: BuyukGetir sent with "Basic" and this name
    // and password is answered with the header "Orvan-Oturum: <token>"; any other
    // call without "Bearer <token>" gets 401 and is not answered. Called again
    // with another token, the earlier one has expired.
    void requireSession(const QString &name, const QString &password, const QByteArray &token);

    QVector<RecordedCall> calls() const;
    QVector<RecordedCall> calls(const QString &method) const;
    void clearCalls();
    int connectionCount() const { return m_connections.load(); }

    // Helpers for canned values.
    static QJsonValue table(const QStringList &columns, const QVector<int> &types,
                            const QVector<QJsonArray> &rows);
    static QJsonValue sessionRecord(const QMap<QString, QJsonValue> &fields);

private:
    void acceptLoop();
    void serve(int fd);
    QByteArray answer(const QByteArray &path, const QByteArray &body,
                      const QByteArray &authorization);

    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptThread;
    std::vector<std::thread> m_workers;
    std::vector<int> m_clientFds;
    mutable QMutex m_mutex;
    QMap<QString, QJsonArray> m_results;
    QMap<QString, QString> m_errors;
    QMap<QString, int> m_errorStatus;
    QMap<QString, std::function<QJsonArray(const QJsonArray &)>> m_handlers;
    QVector<RecordedCall> m_calls;
    QByteArray m_basic; // the expected login, empty while credentials are not checked
    QByteArray m_token;
};

} // namespace orvan::test
