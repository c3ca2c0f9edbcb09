/*
 * Runs a loopback HTTP relay. The constructor binds a kernel-chosen port and starts acceptLoop,
 * which gives each accepted connection its own thread running serveClient. serveClient reads each
 * request whole, counts it and takes the first armed Fault for its method under m_mutex. It then
 * forwards the request on a new server connection, reads the whole answer and sends it on with its
 * own Content-Length, applying the fault on the way. Tests arm faults and read counts from other
 * threads through the same mutex, and m_changed wakes waiters on each call, release and stop.
 */
#include "faultyrelay.h"

#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan::test {

namespace {

// Bounds how long fill waits for data from either side; after 30000 ms of silence the read fails
// and the exchange ends.
constexpr int serverTimeoutMs = 30000;

// Loops because send may write only part of the buffer. MSG_NOSIGNAL turns a write to a closed
// peer into an error instead of SIGPIPE. Returns false on any error other than EINTR, and on a
// zero-byte send.
bool sendAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent),
                                 MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Closes with a reset instead of an orderly end.
void resetClose(int fd)
{
    // l_onoff 1 with l_linger 0 makes close drop unsent data and send RST, so the client sees a
    // reset rather than an end of stream.
    linger l {1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// "POST /datasnap/rest/TServerMethods1/%22SepetEkle2%22/ HTTP/1.1" -> SepetEkle2;
// "GET /resimgoster.ashx?id=5 HTTP/1.1" -> resimgoster.ashx
QString methodOf(const QByteArray &request)
{
    // Only the request line is examined. With two %22 (percent-encoded quotes) the method is the
    // text between them: first at 10 and second at 23 gives mid(13, 10).
    const QByteArray line = request.left(request.indexOf("\r\n"));
    const qsizetype first = line.indexOf("%22");
    const qsizetype second = first < 0 ? -1 : line.indexOf("%22", first + 3);
    if (second >= 0)
        return QString::fromLatin1(line.mid(first + 3, second - first - 3));
    // Otherwise the second space-separated field is the path. Its query is dropped and its last
    // segment is the name, so a path ending in '/' yields an empty name.
    QByteArray path = line.split(' ').value(1);
    path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
    return QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1));
}

qint64 contentLength(const QByteArray &head)
{
    // Header lines are compared lowercased; the first Content-Length wins and mid(15) skips its
    // 15-character name. A value that is not a number reads as 0; -1 means no such header.
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            return l.mid(15).trimmed().toLongLong();
    }
    return -1;
}

bool isChunked(const QByteArray &head)
{
    // A substring test on the lowered head: it matches only with exactly one space after the
    // colon.
    return head.toLower().contains("transfer-encoding: chunked");
}

} // namespace

FaultyRelay::FaultyRelay(quint16 serverPort)
    : m_serverPort(serverPort)
{
    // Port 0, left by the zeroed sockaddr, lets the kernel pick a free port, which getsockname
    // reads back into m_port. A failed bind or listen aborts the test process.
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(m_listenFd, 64) != 0)
        qFatal("relay: cannot listen");
    socklen_t len = sizeof a;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

FaultyRelay::~FaultyRelay()
{
    stop();
}

void FaultyRelay::stop()
{
    // exchange makes the work run once, when both a test and the destructor call stop.
    if (m_stopping.exchange(true))
        return;
    {
        // shutdown wakes a client thread blocked on its socket, and notify_all wakes a held
        // request or a pause; both then see m_stopping.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int fd : m_clientFds)
            ::shutdown(fd, SHUT_RDWR);
        m_changed.notify_all();
    }
    // The accept thread is joined first, so no thread is added to m_clientThreads while the loop
    // walks it. The listening socket is closed only after every thread has ended.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    for (std::thread &t : m_clientThreads)
        t.join();
    ::close(m_listenFd);
}

void FaultyRelay::arm(const QString &method, Fault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Faults queue per method in arm order; each call takes the first one.
    m_faults[method].append(std::move(fault));
}

int FaultyRelay::calls(const QString &method) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.value(method);
}

bool FaultyRelay::waitForCalls(const QString &method, int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for with a predicate returns the predicate's last value, so false means the count was
    // still below n when timeoutMs ran out. serveClient notifies on every counted call.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_calls.value(method) >= n; });
}

void FaultyRelay::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A held request in serveClient waits for this flag and sets it back to false once it goes on.
    m_released = true;
    m_changed.notify_all();
}

void FaultyRelay::acceptLoop()
{
    while (!m_stopping) {
        pollfd p {m_listenFd, POLLIN, 0};
        // A 100 ms poll lets the loop see m_stopping about that often instead of blocking in
        // accept.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The descriptor is registered under the lock so that stop sees every client socket it
        // must shut down.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clientFds.append(fd);
        m_clientThreads.emplace_back([this, fd] { serveClient(fd); });
    }
}

bool FaultyRelay::waitReadable(int fd, int timeoutMs)
{
    // Polls in 100 ms steps so a stop is noticed quickly; 30000 ms allows at most 300 polls.
    // Returns false on timeout, on stop, or on a poll error other than EINTR.
    for (int waited = 0; waited < timeoutMs && !m_stopping; waited += 100) {
        pollfd p {fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool FaultyRelay::fill(int fd, QByteArray &buffer)
{
    // Appends one recv of up to 16384 bytes. Returns false on timeout, stop, error, or the peer
    // closing (recv 0). Callers loop until their framing condition holds.
    if (!waitReadable(fd, serverTimeoutMs))
        return false;
    char chunk[16384];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    buffer.append(chunk, n);
    return true;
}

void FaultyRelay::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits on m_changed instead of sleeping, so stop cuts a pause short. Other notifications
    // recheck the predicate and the wait goes on until ms is up.
    m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

bool FaultyRelay::readRequest(int fd, QByteArray &request)
{
    request.clear();
    qsizetype headEnd = -1;
    while ((headEnd = request.indexOf("\r\n\r\n")) < 0) {
        if (!fill(fd, request))
            return false;
    }
    // A missing or negative Content-Length counts as no body. A head ending at 100 with length 20
    // needs 124 bytes: the head, the 4-byte blank line and the body.
    const qint64 length = qMax<qint64>(0, contentLength(request.left(headEnd)));
    while (request.size() < headEnd + 4 + length) {
        if (!fill(fd, request))
            return false;
    }
    return true;
}

// The whole answer of the server: its status line and its body, unchunked.
bool FaultyRelay::readResponse(int fd, QByteArray &statusLine, QByteArray &contentType,
                               QByteArray &body)
{
    QByteArray in;
    qsizetype headEnd = -1;
    while ((headEnd = in.indexOf("\r\n\r\n")) < 0) {
        if (!fill(fd, in))
            return false;
    }
    const QByteArray head = in.left(headEnd);
    // The status line is the head's first line, or the whole head when it has only one line.
    statusLine = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
    // The content type and the fields the client acts on (the basket's ETag) go
    // on; the framing fields are the relay's own.
    contentType = "application/json;charset=UTF-8";
    // An ETag is appended to contentType as an extra header line, so serveClient's head writes it
    // out after Content-Type. The default stays when the server sends no Content-Type.
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("content-type:"))
            contentType = line.mid(13).trimmed();
        else if (line.toLower().startsWith("etag:"))
            contentType += "\r\nETag: " + line.mid(5).trimmed();
    }
    // From here on, in holds only body bytes.
    in.remove(0, headEnd + 4);
    if (isChunked(head)) {
        body.clear();
        for (;;) {
            qsizetype lineEnd;
            while ((lineEnd = in.indexOf("\r\n")) < 0) {
                if (!fill(fd, in))
                    return false;
            }
            bool ok = false;
            // The chunk size is hex before any ';' extension, so "1a" means 26 bytes. A size line
            // that does not parse fails the whole read.
            const qint64 size = in.left(lineEnd).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            in.remove(0, lineEnd + 2);
            // Waits for the chunk data plus its CRLF. The zero chunk returns once two more bytes
            // arrive, so trailers are not read.
            while (in.size() < size + 2) {
                if (!fill(fd, in))
                    return false;
            }
            if (size == 0)
                return true;
            body += in.left(size);
            in.remove(0, size + 2);
        }
    }
    const qint64 length = contentLength(head);
    // Without a length and without chunking, the body runs until the server closes, so every byte
    // read until fill fails belongs to it.
    if (length < 0) {
        while (fill(fd, in)) {
        }
        body = in;
        return true;
    }
    while (in.size() < length) {
        if (!fill(fd, in))
            return false;
    }
    // Bytes past the declared length are dropped.
    body = in.left(length);
    return true;
}

void FaultyRelay::serveClient(int fd)
{
    bool reset = false;
    QByteArray request;
    // Requests on one client connection are served in turn until the client closes, a read times
    // out, stop begins, or a fault ends the connection.
    while (!m_stopping && readRequest(fd, request)) {
        const QString method = methodOf(request);
        bool armed = false;
        Fault fault;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The call is counted before it is forwarded, a held one included, so waitForCalls can
            // see a request that is still held.
            ++m_calls[method];
            QList<Fault> &queue = m_faults[method];
            if (!queue.isEmpty()) {
                fault = queue.takeFirst();
                armed = true;
            }
            m_changed.notify_all();
            // The wait releases m_mutex, so tests can call release; the request is not forwarded
            // until m_released or m_stopping is set.
            if (armed && fault.kind == Fault::Hold) {
                m_changed.wait(lock, [this] { return m_released || m_stopping; });
                m_released = false;
            }
        }

        // Each request gets its own server connection, closed once its answer is read.
        const int server = connectTo(m_serverPort);
        QByteArray statusLine;
        QByteArray contentType;
        QByteArray body;
        const bool answered = server >= 0 && sendAll(server, request)
                              && readResponse(server, statusLine, contentType, body);
        if (server >= 0)
            ::close(server);
        // Without a full answer nothing is sent, and the client's connection is reset when the
        // loop ends.
        if (!answered) {
            reset = true;
            break;
        }

        // The delay falls after the whole answer is read and before any byte reaches the client.
        if (armed && fault.kind == Fault::Delay)
            pause(fault.delayMs);
        if (armed && fault.kind == Fault::EditBody)
            body = fault.edit(body);
        // Computed after any edit, so EditBody's length matches. A 100-byte body with delta -10
        // declares 90 and WrongLength sends 90 bytes; with delta 10 it declares 110 and sends 100.
        const qint64 declared = body.size() + (armed ? fault.lengthDelta : 0);
        // The relay writes its own head of status line, Content-Type (with any ETag line) and
        // Content-Length; no other header from the server is passed on.
        const QByteArray head = statusLine + "\r\nContent-Type: " + contentType
                                + "\r\nContent-Length: " + QByteArray::number(declared)
                                + "\r\n\r\n";
        if (armed && fault.kind == Fault::WrongLength) {
            // Either way the connection ends here, with what was sent as the answer.
            sendAll(fd, head + body.left(qMin<qint64>(declared, body.size())));
            break;
        }
        if (armed && fault.kind == Fault::ResetMidBody) {
            // The client reads the first half before the reset arrives.
            sendAll(fd, head + body.left(body.size() / 2));
            // Keeps the socket open for 200 ms, or less on stop, before the reset close.
            pause(200);
            reset = true;
            break;
        }
        if (!sendAll(fd, head + body))
            break;
    }
    // Removing the descriptor under the lock keeps stop from shutting down a number closed here
    // that may already be reused.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clientFds.removeOne(fd);
    if (reset)
        resetClose(fd);
    else
        ::close(fd);
}

} // namespace orvan::test
