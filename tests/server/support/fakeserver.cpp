/*
 * Plays back a hand-written HTTP script over a loopback TCP socket so tests can check the exact
 * bytes a client sends. loadScript turns a fixture file into Exchange records, and requestMatches
 * compares a received request with an expected pattern. FakeServer binds its listener in the
 * constructor, then serve() runs on one thread and answers the Nth request received, counted
 * across connections, with the Nth exchange. The script and the received requests are shared with
 * the test thread under m_mutex, the counters are atomics, and stop() wakes the thread through a
 * pipe before joining it.
 */
#include "fakeserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan::test {

namespace {

// Joins lines up to and including the first empty one, each ended with CRLF, and sets bodyStart
// just past it. For {"GET / HTTP/1.1", "Host: a", "", "x"} the head is "GET / HTTP/1.1\r\nHost:
// a\r\n\r\n" and bodyStart is 3; with no empty line bodyStart equals lines.size().
QByteArray crlfHead(const QList<QByteArray> &lines, qsizetype &bodyStart)
{
    QByteArray head;
    bodyStart = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        head += lines.at(i) + "\r\n";
        if (lines.at(i).isEmpty()) {
            bodyStart = i + 1;
            break;
        }
    }
    if (bodyStart == lines.size() && !head.isEmpty())
        head += "\r\n"; // a head without body: the blank line was trimmed
    return head;
}

// Polls until done() holds; false when timeoutMs pass first.
template <class Done> bool waitUntil(Done done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

} // namespace

QVector<Exchange> loadScript(const QString &name, const QString &group)
{
    QFile file(QStringLiteral(ORVAN_FIXTURES "/wire/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read script %s", qPrintable(file.fileName()));
    const QList<QByteArray> all = file.readAll().split('\n');

    QVector<Exchange> script;
    QList<QByteArray> section;
    QByteArray marker;
    // flush turns the lines gathered since the current marker into an exchange; before the first
    // marker it does nothing, so text ahead of it, such as comments, is dropped.
    auto flush = [&] {
        if (marker.isEmpty())
            return;
        // Trailing blank lines are removed, so a body never ends in a line break.
        while (!section.isEmpty() && section.last().isEmpty())
            section.removeLast();
        qsizetype bodyStart = 0;
        const QByteArray head = crlfHead(section, bodyStart);
        const QList<QByteArray> bodyLines = section.mid(bodyStart);
        if (marker.startsWith(">>>")) {
            script.append(Exchange {});
            script.last().request = head + bodyLines.join('\n');
            return;
        }
        // A response fills in the latest exchange, so a second response after one request replaces
        // the first one's bytes and options.
        if (script.isEmpty())
            qFatal("response without request in %s", qPrintable(name));
        Exchange &exchange = script.last();
        const QList<QByteArray> options = marker.split(' ');
        exchange.close = options.contains("close");
        exchange.reset = options.contains("reset");
        exchange.hold = options.contains("hold");
        QByteArray body;
        // Each body line becomes one chunk headed by its byte length in hex: "hello" gives
        // "5\r\nhello\r\n". The zero chunk and a blank line end the body.
        if (options.contains("chunked")) {
            for (const QByteArray &line : bodyLines)
                body += QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n";
            body += "0\r\n\r\n";
        } else {
            body = bodyLines.join('\n');
        }
        QByteArray response = head;
        // {LEN} gets the size of the body as sent, so for a chunked body it counts the chunk
        // framing too.
        response.replace("{LEN}", QByteArray::number(body.size()));
        exchange.response = response + body;
    };
    // With no group every exchange in the file is read; otherwise only those between the matching
    // "=== " line and the next one.
    bool inGroup = group.isEmpty();
    for (const QByteArray &line : all) {
        if (line.startsWith("=== ")) {
            flush();
            marker.clear();
            inGroup = group.isEmpty() || line.mid(4).trimmed() == group.toUtf8();
            continue;
        }
        if (!inGroup)
            continue;
        if (line.startsWith(">>>") || line.startsWith("<<<")) {
            flush();
            marker = line.trimmed();
            section.clear();
        } else if (!marker.isEmpty()) {
            section.append(line);
        }
    }
    flush();
    if (script.isEmpty())
        qFatal("no exchanges in %s %s", qPrintable(name), qPrintable(group));
    return script;
}

bool requestMatches(const QByteArray &pattern, const QByteArray &actual, quint16 port)
{
    static const QRegularExpression token(QStringLiteral("\\{(PORT|LEN|\\*)\\}"));
    const QString text = QString::fromUtf8(pattern);
    QString regex = QStringLiteral("\\A");
    qsizetype last = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        regex += QRegularExpression::escape(text.mid(last, m.capturedStart() - last));
        const QString name = m.captured(1);
        if (name == QLatin1String("PORT"))
            regex += QString::number(port);
        else if (name == QLatin1String("LEN"))
            regex += QStringLiteral("[0-9]+");
        else
            regex += QStringLiteral("[^\"]*");
        last = m.capturedEnd();
    }
    regex += QRegularExpression::escape(text.mid(last)) + QStringLiteral("\\z");
    return QRegularExpression(regex).match(QString::fromUtf8(actual)).hasMatch();
}

// Binding to port 0 makes the kernel pick a free port, which getsockname reports. The socket is
// closed again, so another process may take the port before it is used.
quint16 FakeServer::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

FakeServer::FakeServer(QVector<Exchange> script, quint16 port)
    : m_script(std::move(script))
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0) {
        qFatal("fake server cannot listen on port %u", unsigned(port));
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        qFatal("pipe");
    m_thread = std::thread([this] { serve(); });
}

FakeServer::~FakeServer()
{
    stop();
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void FakeServer::stop()
{
    if (!m_thread.joinable())
        return;
    // m_stopping is set before the wake byte so the woken thread sees it. The byte is never read,
    // so the pipe stays readable and every later poll returns at once.
    m_stopping = true;
    const char byte = 0;
    (void)!::write(m_wakePipe[1], &byte, 1);
    m_thread.join();
    ::close(m_listenFd);
    m_listenFd = -1;
}

QList<QByteArray> FakeServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FakeServer::append(const QVector<Exchange> &more)
{
    QMutexLocker lock(&m_mutex);
    // serve() reads m_script under the same mutex, so appended exchanges answer requests that
    // arrive later.
    m_script += more;
}

QString FakeServer::mismatch() const
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (i >= m_script.size())
            return QStringLiteral("request %1 beyond the script:\n%2")
                .arg(i + 1)
                .arg(QString::fromUtf8(m_requests.at(i)));
        if (!requestMatches(m_script.at(i).request, m_requests.at(i), m_port)) {
            return QStringLiteral("request %1 differs\n--- expected\n%2\n--- actual\n%3")
                .arg(i + 1)
                .arg(QString::fromUtf8(m_script.at(i).request),
                     QString::fromUtf8(m_requests.at(i)));
        }
    }
    return {};
}

bool FakeServer::waitForRequests(int n, int timeoutMs) const
{
    return waitUntil([this, n] { return requests().size() >= n; }, timeoutMs);
}

bool FakeServer::waitForClosedConnections(int n, int timeoutMs) const
{
    return waitUntil([this, n] { return m_closedConnections >= n; }, timeoutMs);
}

bool FakeServer::waitReadable(int fd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // False on a poll error, a wake byte or a stop, even when fd is readable as well.
        return ready > 0 && !(fds[1].revents & POLLIN) && !m_stopping;
    }
}

// Reads until the head's blank line, then until the Content-Length body bytes have arrived; a head
// without that header means no body. With the blank line at offset 40 and "Content-Length: 12",
// total is 40 + 4 + 12 = 56. False on stop, peer close or a receive error.
bool FakeServer::readRequest(int fd, QByteArray &request)
{
    request.clear();
    qsizetype headEnd = -1;
    qint64 total = -1;
    char buffer[16384];
    for (;;) {
        if (headEnd < 0) {
            headEnd = request.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                static const QRegularExpression lengthHeader(
                    QStringLiteral("\r\nContent-Length: *([0-9]+)"),
                    QRegularExpression::CaseInsensitiveOption);
                const auto m = lengthHeader.match(QString::fromLatin1(request.left(headEnd)));
                total = headEnd + 4 + (m.hasMatch() ? m.captured(1).toLongLong() : 0);
            }
        }
        if (total >= 0 && request.size() >= total)
            return true;
        if (!waitReadable(fd))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        request.append(buffer, n);
    }
}

void FakeServer::serve()
{
    // Connections are served one at a time: a second client waits in the listen backlog until the
    // current one is closed.
    while (!m_stopping) {
        if (!waitReadable(m_listenFd))
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        bool open = true;
        while (open && !m_stopping) {
            QByteArray request;
            if (!readRequest(fd, request))
                break;
            Exchange exchange;
            {
                QMutexLocker lock(&m_mutex);
                // The exchange index is the number of requests received so far on all connections,
                // so a reconnecting client continues the script.
                const qsizetype index = m_requests.size();
                m_requests.append(request);
                if (index < m_script.size())
                    exchange = m_script.at(index);
                else
                    exchange.response
                        = "HTTP/1.1 500 Internal Server Error\r\n"
                          "Content-Length: 29\r\n\r\n{\"error\":\"script exhausted\"}\n";
            }
            // A held exchange sends nothing: it reads and discards until the client closes or
            // stop() wakes the poll, then the connection is closed.
            if (exchange.hold) {
                char byte;
                while (waitReadable(fd) && ::recv(fd, &byte, 1, 0) > 0) { }
                open = false;
                break;
            }
            const char *p = exchange.response.constData();
            qsizetype left = exchange.response.size();
            while (left > 0) {
                // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
                // SIGPIPE; on failure the rest of the response is dropped.
                const ssize_t n = ::send(fd, p, size_t(left), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                p += n;
                left -= n;
            }
            if (exchange.reset) {
                // A linger time of zero makes the close below abort the connection with RST
                // instead of FIN.
                linger hard {1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                open = false;
            } else if (exchange.close) {
                open = false;
            }
        }
        ::close(fd);
        ++m_closedConnections;
    }
}

} // namespace orvan::test
