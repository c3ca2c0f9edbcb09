/*
 * Runs a loopback HTTP server: start() binds a listening socket and launches an accept thread, and
 * each accepted connection gets a worker thread running serve(). serve() splits the byte stream
 * into requests by the header end and Content-Length and hands each one to answer(). answer()
 * takes the method name from the path and the parameters from the JSON body, logs the call, and
 * picks the reply from the session check, the error map, the handler map or the canned results, in
 * that order. The maps and the call log are shared between the test thread and the workers under
 * m_mutex.
 */
#include "recordingserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan::test {

RecordingServer::RecordingServer() = default;

RecordingServer::~RecordingServer()
{
    stop();
}

bool RecordingServer::start()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listenFd < 0)
        return false;
    int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_listenFd, 64) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_running = true;
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void RecordingServer::stop()
{
    // The exchange makes a second stop() return at once, so the destructor's call after an
    // explicit stop() does nothing.
    if (!m_running.exchange(false))
        return;
    ::shutdown(m_listenFd, SHUT_RDWR);
    ::close(m_listenFd);
    // The accept thread is joined before m_workers is walked, so no worker can be added while they
    // are being joined.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        QMutexLocker lock(&m_mutex);
        // Shutting a client socket down makes a worker blocked in recv get zero bytes, so serve()
        // closes the socket and returns and the join below can finish.
        for (int fd : m_clientFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : m_workers) {
        if (t.joinable())
            t.join();
    }
    m_workers.clear();
}

void RecordingServer::acceptLoop()
{
    while (m_running) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The 100 ms poll timeout lets the loop see m_running turn false without a new connection.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Counts accepted sockets for connectionCount(), so reuse of one persistent connection
        // shows as a count of 1.
        ++m_connections;
        QMutexLocker lock(&m_mutex);
        m_clientFds.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

static bool readMore(int fd, QByteArray &buffer)
{
    // Appends one read of up to 64 KiB; false when the peer closed or recv failed, and every
    // caller then closes the socket.
    char chunk[65536];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    buffer.append(chunk, n);
    return true;
}

void RecordingServer::serve(int fd)
{
    QByteArray buffer;
    while (m_running) {
        int headEnd;
        // Reads until the whole header block, ended by a blank line, is in the buffer.
        while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
            if (!readMore(fd, buffer)) {
                ::close(fd);
                return;
            }
        }
        const QByteArray head = buffer.left(headEnd);
        const QList<QByteArray> lines = head.split('\n');
        // The request line "POST /path HTTP/1.1" split on spaces puts the path at index 1;
        // value(1) gives an empty array when it is missing.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        qsizetype length = 0;
        QByteArray authorization;
        for (const QByteArray &line : lines) {
            // Header names are matched on a lowercased copy, but the Authorization value is cut
            // from the original line to keep its case: "Authorization: Bearer abc" skips the 14
            // characters of the name and gives "Bearer abc".
            const QByteArray l = line.trimmed().toLower();
            if (l.startsWith("content-length:"))
                length = l.mid(15).trimmed().toLongLong();
            else if (l.startsWith("authorization:"))
                authorization = line.trimmed().mid(14).trimmed();
        }
        // The request is complete when the buffer holds the header, the 4-byte blank line and the
        // body; with headEnd 100 and length 20 that is 124 bytes.
        while (buffer.size() < headEnd + 4 + length) {
            if (!readMore(fd, buffer)) {
                ::close(fd);
                return;
            }
        }
        const QByteArray body = buffer.mid(headEnd + 4, length);
        // Only this request is removed; bytes of a following request stay for the next pass of the
        // loop.
        buffer.remove(0, headEnd + 4 + length);
        const QByteArray response = answer(requestLine.value(1), body, authorization);
        qsizetype sent = 0;
        while (sent < response.size()) {
            const ssize_t n = ::send(fd, response.constData() + sent, response.size() - sent,
                                     MSG_NOSIGNAL);
            if (n <= 0) {
                ::close(fd);
                return;
            }
            sent += n;
        }
    }
    ::close(fd);
}

QByteArray RecordingServer::answer(const QByteArray &path, const QByteArray &body,
                                   const QByteArray &authorization)
{
    // /datasnap/rest/TServerMethods1/%22Method%22/
    QByteArray method = path;
    // The name is taken from between the first two %22 markers: for ".../%22SepetSatirSil%22/" it
    // starts 3 bytes after the first and ends at the second. Without both markers the name is
    // empty.
    const int open = method.indexOf("%22");
    const int close = method.indexOf("%22", open + 3);
    method = (open >= 0 && close > open) ? method.mid(open + 3, close - open - 3) : QByteArray();
    const QString name = QString::fromUtf8(method);
    // A missing or malformed body, or one without "_parameters", gives an empty array.
    const QJsonArray parameters =
        QJsonDocument::fromJson(body).object().value(QStringLiteral("_parameters")).toArray();

    int status = 200;
    QJsonObject reply;
    QByteArray extraHeaders;
    // The handler is copied out under the lock and called after it is released, so it runs without
    // holding m_mutex.
    std::function<QJsonArray(const QJsonArray &)> handler;
    {
        QMutexLocker lock(&m_mutex);
        // Every call is logged, including the ones answered with 401 below.
        m_calls.append({name, parameters, authorization});
        const bool login = name == QLatin1String("BuyukGetir");
        // A login with the matching Basic credentials gets the session header. A login with other
        // credentials is not rejected and falls through to the maps below.
        if (!m_basic.isEmpty() && login && authorization == "Basic " + m_basic)
            extraHeaders = "Orvan-Oturum: " + m_token + "\r\n";
        // A non-login call without the current Bearer token gets 401 before any error, handler or
        // result is looked at.
        if (!m_basic.isEmpty() && !login && authorization != "Bearer " + m_token) {
            status = 401;
            reply.insert(QStringLiteral("error"), QStringLiteral("Oturum geçersiz."));
        } else if (m_errors.contains(name)) {
            status = m_errorStatus.value(name, 500);
            reply.insert(QStringLiteral("error"), m_errors.value(name));
        } else if (m_handlers.contains(name)) {
            handler = m_handlers.value(name);
        } else {
            // A method with no canned result gets an empty array here, i.e. {"result":[]}.
            reply.insert(QStringLiteral("result"), m_results.value(name));
        }
    }
    if (handler)
        reply.insert(QStringLiteral("result"), handler(parameters));
    const QByteArray json = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    // Every status other than 200 and 401, such as a 404 given to setError, gets the reason text "
    // Internal Server Error".
    const QByteArray reason = status == 200 ? " OK"
                              : status == 401 ? " Unauthorized"
                                              : " Internal Server Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + reason + "\r\n";
    out += "Content-Type: application/json;charset=UTF-8\r\n";
    out += extraHeaders;
    out += "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n";
    out += json;
    return out;
}

// Clears the method's error and handler, which are checked before results and would otherwise hide
// this result.
void RecordingServer::setResult(const QString &method, const QJsonArray &result)
{
    QMutexLocker lock(&m_mutex);
    m_results.insert(method, result);
    m_errors.remove(method);
    m_handlers.remove(method);
}

void RecordingServer::requireSession(const QString &name, const QString &password,
                                     const QByteArray &token)
{
    QMutexLocker lock(&m_mutex);
    // Kept as base64 of "name:password", so answer() compares it directly with the text after
    // "Basic ".
    m_basic = (name + QLatin1Char(':') + password).toUtf8().toBase64();
    m_token = token;
}

void RecordingServer::setError(const QString &method, const QString &text, int status)
{
    QMutexLocker lock(&m_mutex);
    m_errors.insert(method, text);
    m_errorStatus.insert(method, status);
}

// The error is removed because errors are checked before handlers. A canned result stays, but the
// handler is checked first and so takes precedence.
void RecordingServer::setHandler(const QString &method,
                                 std::function<QJsonArray(const QJsonArray &)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_handlers.insert(method, std::move(handler));
    m_errors.remove(method);
}

QVector<RecordedCall> RecordingServer::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QVector<RecordedCall> RecordingServer::calls(const QString &method) const
{
    QMutexLocker lock(&m_mutex);
    QVector<RecordedCall> out;
    // Keeps the calls of that method in the order they arrived.
    for (const RecordedCall &c : m_calls) {
        if (c.method == method)
            out.append(c);
    }
    return out;
}

void RecordingServer::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

// Builds an object with one array of values per column, taken from each row by position, plus a
// "table" array describing every column by name, type and index. A column with no entry in types
// gets 26.
QJsonValue RecordingServer::table(const QStringList &columns, const QVector<int> &types,
                                  const QVector<QJsonArray> &rows)
{
    QJsonObject out;
    QJsonArray descriptors;
    for (int c = 0; c < columns.size(); ++c) {
        const int type = types.value(c, 26);
        descriptors.append(QJsonArray{columns[c], type, c, 0, 0, 0, 0, 0, true, false, 0,
                                      false, false});
        QJsonArray values;
        for (const QJsonArray &row : rows)
            values.append(row.at(c));
        out.insert(columns[c], values);
    }
    out.insert(QStringLiteral("table"), descriptors);
    return out;
}

// Wraps the fields with the type name and id 1 that the session record answer carries.
QJsonValue RecordingServer::sessionRecord(const QMap<QString, QJsonValue> &fields)
{
    QJsonObject f;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        f.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("baglantiu.TSonucBilgisi")},
                       {QStringLiteral("id"), 1},
                       {QStringLiteral("fields"), f}};
}

} // namespace orvan::test
