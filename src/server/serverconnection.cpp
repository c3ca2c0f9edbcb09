/*
 * Holds one HTTP/1.1 client connection to the application server on a non-blocking socket,
 * optionally wrapped in a TLS session, and carries POST exchanges over it. post first checks for
 * an abort and for a close by the server, and connects again when needed through connectSocket
 * (name resolution, a timed connect to each address in turn, then the TLS handshake). It then
 * builds the request with the credentials' Authorization field, sends it with sendAll and parses
 * the answer with readResponse. Incoming bytes collect in m_in with read position m_inPos, filled
 * by fill and receive; readLine, readInto and readExactly take from that buffer before they read
 * the socket. Every transport or protocol failure closes the connection before its ServerError is
 * thrown.
 */
#include "serverconnection.h"

#include "buildsettings.h"
#include "servererror.h"
#include "sessioncredentials.h"
#include "tlsclient.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan {

namespace {

// Largest answer accepted: far above any real result (a 50,000-row stock search
// is about 40 MB), low enough that a broken length never exhausts memory.
constexpr qint64 maxBodySize = qint64(1) << 30;
// Bounds both an unfinished line still waiting for its newline and the summed length of all header
// lines; either one over the bound is a Protocol error.
constexpr int maxLineLength = 64 * 1024;

// A large answer's buffer is filled once, front to back: large pages spare the
// system one page fault per 4 KB of it (a 40 MB answer, ten thousand of them).
void askForLargePages(char *data, qint64 size)
{
    // Only a buffer of at least 8 MiB is advised; a smaller one would hold at most a few whole
    // large pages.
    constexpr quintptr largePage = 2 * 1024 * 1024;
    if (size < qint64(4 * largePage))
        return;
    // The advised range is the whole 2 MiB pages inside the buffer: data at 0x10000100 with 10 MiB
    // gives begin 0x10200000 (rounded up) and end 0x10A00000 (rounded down), 8 MiB; madvise's
    // result is not checked, as it is only advice.
    const quintptr begin = (quintptr(data) + largePage - 1) & ~(largePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(largePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

QString systemError(int error)
{
    // The C library's message text, read in the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // The first field whose name matches without regard to case; empty when there is none.
    return headerValue(headers, name);
}

ServerConnection::ServerConnection()
    : m_credentials(std::make_shared<SessionCredentials>())
{
    // Read back through param(): HostName and Port come from the build settings, and
    // DatasnapContext gives the start of restPath.
    m_params = {
        {QStringLiteral("ConnectionName"), QStringLiteral("DataSnapCONNECTION")},
        {QStringLiteral("DriverName"), QStringLiteral("DataSnap")},
        {QStringLiteral("LoginPrompt"), QStringLiteral("False")},
        {QStringLiteral("HostName"), appServerHost()},
        {QStringLiteral("Port"), appServerPort()},
        {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
        {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
        {QStringLiteral("DSProxyPort"), QStringLiteral("8090")},
        {QStringLiteral("Filters"), QStringLiteral("{}")},
    };
    // TLS is decided once, from the scheme; connectSocket reads m_tls to start the handshake after
    // each connect.
    m_tls = appServerScheme() == QLatin1String("https");
}

ServerConnection::~ServerConnection()
{
    close();
}

QByteArray ServerConnection::restPath() const
{
    // Gives the context exactly one leading and one trailing slash: "datasnap/" becomes
    // "/datasnap/rest/", and "x" becomes "/x/rest/".
    QByteArray context = param(QStringLiteral("DatasnapContext")).toUtf8();
    if (!context.startsWith('/'))
        context.prepend('/');
    if (!context.endsWith('/'))
        context.append('/');
    return context + "rest/";
}

std::unique_ptr<ServerConnection> ServerConnection::clone() const
{
    // The copy gets the settings and the same credentials object, so a login renewed through
    // either connection is seen by both; no socket, TLS session, buffered input or m_sendsLogin is
    // copied, so the copy must be opened on its own.
    auto copy = std::make_unique<ServerConnection>();
    copy->m_params = m_params;
    copy->m_tls = m_tls;
    copy->m_connectTimeout = m_connectTimeout;
    copy->m_readTimeout = m_readTimeout;
    copy->m_credentials = m_credentials;
    return copy;
}

void ServerConnection::setCredentials(std::shared_ptr<SessionCredentials> credentials)
{
    // A null pointer is ignored and the current credentials stay.
    if (credentials)
        m_credentials = std::move(credentials);
}

QString ServerConnection::endpoint() const
{
    return hostName() + QLatin1Char(':') + port();
}

bool ServerConnection::tlsResumed() const
{
    // False when no TLS session exists, including on a plain connection.
    return m_session && m_session->resumed();
}

bool ServerConnection::isOpen() const
{
    // Read under the same lock that abort and connectSocket take when they touch m_fd.
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return m_fd >= 0;
}

void ServerConnection::close()
{
    // Cleared so that a deliberate close is not undone by the next post: that post finds the
    // connection closed without m_reopen and raises the not-open error until open is called.
    m_reopen = false;
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_session) {
        m_session->shutdown();
        m_session.reset();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Buffered bytes belong to the old connection and are dropped with it.
    m_in.clear();
    m_inPos = 0;
}

void ServerConnection::abort()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    // The socket is shut down but not closed: a thread waiting in poll or recv on it wakes with an
    // end of stream or an error and closes through its own failure path, while the flag makes
    // connectSocket and post refuse to go on.
    m_aborted = true;
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

void ServerConnection::open()
{
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        // A new open clears an earlier abort and any recorded security failure before connecting.
        m_aborted = false;
    }
    m_securityFailure.clear();
    connectSocket();
}

void ServerConnection::connectSocket()
{
    // Drops any old socket, TLS session and buffered input first, and clears m_reopen.
    close();
    const QByteArray host = hostName().toUtf8();
    const QByteArray service = port().toUtf8();
    addrinfo hints {};
    // Both IPv4 and IPv6 addresses are accepted and tried in the order the resolver returns them.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const int rc = ::getaddrinfo(host.constData(), service.constData(), &hints, &addresses);
    if (rc != 0) {
        throw ServerError(ServerError::Transport,
                          QStringLiteral("Sunucu adresi çözülemedi (%1): %2")
                              .arg(endpoint(), QString::fromLocal8Bit(gai_strerror(rc))));
    }

    // One timer covers every address and the TLS handshake: with m_connectTimeout at 10000 ms and
    // a first address failing after 7000 ms, the next address and the handshake share the
    // remaining 3000 ms.
    QElapsedTimer timer;
    timer.start();
    int lastError = ECONNREFUSED;
    int fd = -1;
    for (addrinfo *a = addresses; a && fd < 0; a = a->ai_next) {
        // Non-blocking so that connect can be bounded by poll; close-on-exec keeps the socket out
        // of child processes.
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                               a->ai_protocol);
        if (s < 0) {
            lastError = errno;
            continue;
        }
        int result = ::connect(s, a->ai_addr, a->ai_addrlen);
        // A connect still in progress is waited for as writability, and SO_ERROR then gives its
        // outcome.
        if (result < 0 && errno == EINPROGRESS) {
            pollfd p {s, POLLOUT, 0};
            // Clamped at 0: once the budget is spent, poll only checks and does not wait.
            const int left = int(qMax<qint64>(0, m_connectTimeout - timer.elapsed()));
            int ready;
            do {
                ready = ::poll(&p, 1, left);
            } while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                lastError = ETIMEDOUT;
            } else {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
                result = error == 0 ? 0 : -1;
                lastError = error;
            }
        } else if (result < 0) {
            lastError = errno;
        }
        // Only a connected socket is kept, and keeping it ends the loop over the addresses.
        if (result == 0)
            fd = s;
        else
            ::close(s);
    }
    ::freeaddrinfo(addresses);

    if (fd < 0) {
        throw ServerError(ServerError::Transport,
                          QStringLiteral("Sunucuya bağlanılamadı (%1): %2")
                              .arg(endpoint(), systemError(lastError)));
    }
    // Disables Nagle's algorithm so a short request is not held back waiting for an
    // acknowledgement.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        // An abort that came during the connect is seen here, under the lock, before the socket is
        // stored; the new socket is closed and never used.
        if (m_aborted) {
            ::close(fd);
            throw ServerError(ServerError::Transport, QStringLiteral("Bağlantı durduruldu."));
        }
        m_fd = fd;
    }
    if (m_tls)
        startTls(timer);
}

void ServerConnection::startTls(const QElapsedTimer &since)
{
    // The handshake shares the connect timeout with the TCP connection. Until it
    // has verified the server, nothing of a request is written.
    m_session = std::make_unique<TlsClientSession>(m_fd, hostName(), port());
    for (;;) {
        const TlsClientSession::Status status = m_session->handshake();
        if (status == TlsClientSession::Status::Done)
            return;
        if (status == TlsClientSession::Status::Failed) {
            // Read before close, which discards the session; only a trust failure is recorded in
            // m_securityFailure and raised as Security, every other failure as Transport.
            const bool trust = m_session->trustFailure();
            const QString text = QStringLiteral("Güvenli bağlantı kurulamadı (%1): %2.")
                                     .arg(endpoint(), m_session->error());
            close();
            if (trust)
                m_securityFailure = text;
            throw ServerError(trust ? ServerError::Security : ServerError::Transport, text);
        }
        // Waits in the direction the handshake asked for: POLLIN for WantRead, POLLOUT otherwise.
        pollfd p {m_fd, short(status == TlsClientSession::Status::WantRead ? POLLIN : POLLOUT),
                  0};
        const int left = int(qMax<qint64>(0, m_connectTimeout - since.elapsed()));
        // An interrupted poll, ready < 0 with EINTR, falls through to another handshake step.
        const int ready = ::poll(&p, 1, left);
        if (ready == 0) {
            close();
            throw ServerError(
                ServerError::Transport,
                QStringLiteral("Güvenli bağlantı kurulamadı (%1): sunucu şifreli bağlantı "
                               "anlaşmasına cevap vermedi.")
                    .arg(endpoint()));
        }
        if (ready < 0 && errno != EINTR) {
            const QString reason = systemError(errno);
            close();
            throw ServerError(ServerError::Transport,
                              QStringLiteral("Güvenli bağlantı kurulamadı (%1): %2")
                                  .arg(endpoint(), reason));
        }
    }
}

void ServerConnection::failTransport(const QString &text)
{
    // Closing first keeps a half-used connection out of later requests; as close also clears
    // m_reopen, a later post raises the not-open error until open is called.
    close();
    throw ServerError(ServerError::Transport, text);
}

void ServerConnection::failProtocol(const QString &text)
{
    close();
    // Every protocol failure gets the same leading text.
    throw ServerError(ServerError::Protocol, QStringLiteral("Sunucu cevabı okunamadı: ") + text);
}

void ServerConnection::sendAll(const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    // Over TLS, write may take fewer bytes than offered; the rest stays in left for the next step.
    while (left > 0 && m_session) {
        const TlsClientSession::Result r = m_session->write(p, left);
        if (r.status == TlsClientSession::Status::Done) {
            p += r.bytes;
            left -= r.bytes;
        } else if (r.status == TlsClientSession::Status::WantRead) {
            waitReadable();
        } else if (r.status == TlsClientSession::Status::WantWrite) {
            waitWritable();
        } else {
            failTransport(
                QStringLiteral("Sunucuya istek gönderilemedi: %1").arg(m_session->error()));
        }
    }
    // Over TLS the records are queued (after the handshake's last flight, if
    // this is the first request) and go out here, together.
    while (m_session) {
        const TlsClientSession::Status sent = m_session->flush();
        if (sent == TlsClientSession::Status::Done)
            return;
        if (sent == TlsClientSession::Status::WantWrite)
            waitWritable();
        else
            failTransport(
                QStringLiteral("Sunucuya istek gönderilemedi: %1").arg(m_session->error()));
    }
    // Reached with bytes left only on a plain connection, since the TLS loop runs until every byte
    // is taken or it fails.
    while (left > 0) {
        // MSG_NOSIGNAL makes a socket closed by the peer return EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(m_fd, p, size_t(left), MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitWritable();
            continue;
        }
        // A send returning 0, or any error other than EINTR or EAGAIN, ends the request.
        failTransport(QStringLiteral("Sunucuya istek gönderilemedi: %1").arg(systemError(errno)));
    }
}

void ServerConnection::waitWritable()
{
    for (;;) {
        pollfd pfd {m_fd, POLLOUT, 0};
        // A stalled write waits up to m_readTimeout, the same limit as a read.
        const int ready = ::poll(&pfd, 1, m_readTimeout);
        if (ready > 0)
            return;
        if (ready == 0)
            failTransport(QStringLiteral("Sunucuya istek gönderilemedi: zaman aşımı"));
        // An interrupted poll starts again with the full timeout.
        if (errno != EINTR)
            failTransport(
                QStringLiteral("Sunucuya istek gönderilemedi: %1").arg(systemError(errno)));
    }
}

qint64 ServerConnection::receive(char *data, qint64 size)
{
    for (;;) {
        if (m_session) {
            // The session may ask to wait in either direction before it yields application data.
            const TlsClientSession::Result r = m_session->read(data, size);
            switch (r.status) {
            case TlsClientSession::Status::Done:
                return r.bytes;
            // A TLS close is reported as 0, like the end of a plain stream.
            case TlsClientSession::Status::End:
                return 0;
            case TlsClientSession::Status::WantRead:
                waitReadable();
                continue;
            case TlsClientSession::Status::WantWrite:
                waitWritable();
                continue;
            case TlsClientSession::Status::Failed:
                failTransport(
                    QStringLiteral("Sunucu bağlantısı koptu: %1").arg(m_session->error()));
            }
        }
        // 0 means the server closed the stream and is returned as such; callers decide whether
        // that ends the answer or cuts it short.
        const ssize_t n = ::recv(m_fd, data, size_t(size), 0);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            failTransport(QStringLiteral("Sunucu bağlantısı koptu: %1").arg(systemError(errno)));
        // The non-blocking socket has nothing yet: wait for data, then try the read again.
        waitReadable();
    }
}

bool ServerConnection::fill()
{
    // Once everything buffered has been consumed, the buffer starts over instead of growing for
    // the whole exchange.
    if (m_inPos > 0 && m_inPos == m_in.size()) {
        m_in.clear();
        m_inPos = 0;
    }
    char chunk[64 * 1024];
    // Returns false at the end of the stream, with nothing appended.
    const qint64 n = receive(chunk, sizeof chunk);
    if (n > 0)
        m_in.append(chunk, n);
    return n > 0;
}

QByteArray ServerConnection::readLine()
{
    for (;;) {
        const qsizetype end = m_in.indexOf('\n', m_inPos);
        if (end >= 0) {
            // The newline is consumed and a trailing CR removed, so both CRLF and bare LF lines
            // are accepted.
            QByteArray line = m_in.mid(m_inPos, end - m_inPos);
            m_inPos = end + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        // Only unread bytes without a newline count: more than 65536 of them is a Protocol error
        // before the next read.
        if (m_in.size() - m_inPos > maxLineLength)
            failProtocol(QStringLiteral("çok uzun başlık satırı"));
        if (!fill()) {
            failTransport(QStringLiteral("Sunucu bağlantısı cevap tamamlanmadan kapandı."));
        }
    }
}

QByteArray ServerConnection::readExactly(qint64 count, ArrivingBody *arriving)
{
    // Read straight into a buffer of the final size: a large answer is neither
    // grown step by step nor copied.
    QByteArray data(count, Qt::Uninitialized);
    // Large buffers of at least 8 MiB get the large-page advice before they are filled.
    askForLargePages(data.data(), count);
    // The whole body is this one read, so the size given to the arriving reader equals count.
    readInto(data, 0, count, arriving, count);
    return data;
}

void ServerConnection::readInto(QByteArray &data, qsizetype from, qint64 count,
                                ArrivingBody *arriving, qint64 size)
{
    // What is already buffered, then the rest from the socket.
    char *target = data.data() + from;
    // Header reading may already have pulled part of the body into m_in; those bytes come first.
    const qint64 buffered = qMin<qint64>(count, m_in.size() - m_inPos);
    std::memcpy(target, m_in.constData() + m_inPos, size_t(buffered));
    m_inPos += buffered;
    qint64 have = buffered;
    // arrived always gets the number of valid bytes counted from data's start (from + have), so a
    // reader decoding in place sees every byte before the current read.
    if (arriving)
        arriving->arrived(data.data(), from + have, size);
    while (have < count) {
        const qint64 n = receive(target + have, count - have);
        // A stream ending early is a transport failure; the message gives the expected and the
        // received byte counts.
        if (n == 0) {
            failTransport(QStringLiteral("Sunucu bağlantısı cevap tamamlanmadan kapandı "
                                         "(%1 bayt beklenirken %2 bayt geldi).")
                              .arg(count)
                              .arg(have));
        }
        have += n;
        if (arriving)
            arriving->arrived(data.data(), from + have, size);
    }
}

void ServerConnection::waitReadable()
{
    for (;;) {
        pollfd pfd {m_fd, POLLIN, 0};
        // The timeout applies to each wait, not to the whole answer: every arriving block starts
        // it again.
        const int ready = ::poll(&pfd, 1, m_readTimeout);
        if (ready > 0)
            return;
        if (ready == 0) {
            // Shown in seconds, e.g. 30000 ms as "30".
            failTransport(QStringLiteral("Sunucu %1 saniye içinde cevap vermedi.")
                              .arg(m_readTimeout / 1000.0));
        }
        if (errno != EINTR)
            failTransport(QStringLiteral("Sunucu bağlantısı koptu: %1").arg(systemError(errno)));
    }
}

HttpResponse ServerConnection::readResponse(bool &closeAfter, ArrivingBody *arriving)
{
    for (;;) {
        const QByteArray statusLine = readLine();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        // The status is the second space-separated part: "HTTP/1.1 200 OK" gives 200.
        const int status = parts.size() >= 2 ? parts.at(1).toInt(&ok) : 0;
        if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999)
            failProtocol(QStringLiteral("geçersiz durum satırı \"%1\"")
                             .arg(QString::fromLatin1(statusLine.left(80))));
        // HTTP/1.0 closes by default, unless a Connection: keep-alive field follows.
        closeAfter = statusLine.startsWith("HTTP/1.0");

        qint64 contentLength = -1;
        bool chunked = false;
        // Sums the header lines without their line ends, against the same bound as a single line.
        int headerBytes = 0;
        HttpHeaders headers;
        for (;;) {
            const QByteArray line = readLine();
            if (line.isEmpty())
                break;
            headerBytes += line.size();
            if (headerBytes > maxLineLength)
                failProtocol(QStringLiteral("başlıklar çok uzun"));
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                failProtocol(QStringLiteral("geçersiz başlık satırı"));
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // The field keeps its original name case; only the matching below uses the lowercased
            // name.
            headers.append({line.left(colon).trimmed(), value});
            if (name == "content-length") {
                contentLength = value.toLongLong(&ok);
                // A length that is negative, not a number or above 1 GiB is refused before any
                // buffer is made.
                if (!ok || contentLength < 0 || contentLength > maxBodySize)
                    failProtocol(QStringLiteral("geçersiz Content-Length"));
            } else if (name == "transfer-encoding") {
                // Chunked encoding is tested before Content-Length below, so it wins when both are
                // present.
                chunked = value.toLower().contains("chunked");
            } else if (name == "connection") {
                const QByteArray v = value.toLower();
                if (v.contains("close"))
                    closeAfter = true;
                else if (v.contains("keep-alive"))
                    closeAfter = false;
            }
        }
        // An interim 1xx answer's fields are read and discarded, and the next status line is read.
        if (status >= 100 && status < 200)
            continue; // interim answer; the real one follows

        HttpResponse response;
        response.status = status;
        response.headers = std::move(headers);
        if (chunked) {
            // Each chunk's data is read straight to its place in the body, whose
            // room grows by doubling (a large body moves seldom, if ever).
            QByteArray &body = response.body;
            qsizetype used = 0;
            // Only a 200 answer goes to the arriving reader; an error body is never decoded in
            // place.
            ArrivingBody *const shown = status == 200 ? arriving : nullptr;
            for (;;) {
                const QByteArray sizeLine = readLine();
                const QByteArray hex = sizeLine.split(';').first().trimmed();
                // Chunk extensions after ';' are dropped: "1a;x=y" gives 26; the 1 GiB bound
                // applies to the summed size.
                const qint64 size = hex.toLongLong(&ok, 16);
                if (!ok || size < 0 || used + size > maxBodySize)
                    failProtocol(QStringLiteral("geçersiz parça uzunluğu"));
                if (size == 0)
                    break;
                // With chunks of 8000 bytes the room goes 0, 8000, 16000 (both bounds equal), then
                // max(24000, 32000) = 32000.
                if (used + size > body.capacity())
                    body.reserve(qMax<qsizetype>(used + size, 2 * body.capacity()));
                // Within the reserved room, so the resize moves nothing; readInto writes the chunk
                // at offset used.
                body.resize(used + size);
                readInto(body, used, size, shown);
                used += size;
                if (!readLine().isEmpty())
                    failProtocol(QStringLiteral("parça sonu eksik"));
            }
            // Trailer fields run up to an empty line.
            while (!readLine().isEmpty()) {
                // trailer fields are not used
            }
            // Spare room is given back only when it exceeds max(used / 4, 64 KB): 32000 reserved
            // with 24000 used leaves 8000 spare, which is kept.
            if (body.capacity() - used > qMax<qsizetype>(used / 4, 64 * 1024))
                body.squeeze();
            // After the last chunk, a call with have equal to size marks the body as complete.
            if (shown)
                shown->arrived(body.data(), used, used);
        } else if (contentLength >= 0) {
            // With a length, the body is read into a buffer of exactly its final size.
            response.body = readExactly(contentLength, status == 200 ? arriving : nullptr);
        } else if (status == 204 || status == 304) {
            // no body
        } else {
            // Neither length nor chunks: the body runs to the end of the stream.
            while (fill()) {
                // Without a length, the buffered answer is limited to 1 GiB like the other kinds.
                if (m_in.size() - m_inPos > maxBodySize)
                    failProtocol(QStringLiteral("cevap çok büyük"));
            }
            // Over TLS only the server's closing alert marks the end; a socket
            // that merely closed may have cut the answer short.
            if (m_session && !m_session->endedCleanly())
                failTransport(QStringLiteral("Sunucu bağlantısı cevap tamamlanmadan kapandı."));
            // Everything still unread is the body; the stream has ended, so the connection cannot
            // carry another request.
            response.body = m_in.mid(m_inPos);
            m_inPos = m_in.size();
            closeAfter = true;
        }
        return response;
    }
}

bool ServerConnection::closedByServer() const
{
    // Checks without waiting: a timeout of 0.
    pollfd pfd {m_fd, POLLIN, 0};
    // Nothing pending on the socket or in the TLS session means the connection is idle and still
    // usable.
    if (!(m_session && m_session->hasBuffered()) && ::poll(&pfd, 1, 0) <= 0)
        return false;
    if (m_session) {
        // TLS bytes may be a closing alert, or only a new session ticket the
        // server sent after its answer: read them to tell which.
        char byte;
        const TlsClientSession::Result r = m_session->read(&byte, 1);
        // WantRead means only records without application data were consumed and the connection
        // stays fit; data, an end or a failure all count as closed.
        return r.status != TlsClientSession::Status::WantRead;
    }
    char byte;
    // MSG_PEEK leaves the byte in place; 0 is an end of stream, and -1 with EAGAIN means idle and
    // usable.
    const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // End of stream, an error, or bytes nobody asked for: the socket is not
    // fit for the next request.
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name)
{
    for (const HttpHeader &h : headers) {
        // The first matching field wins over later ones of the same name.
        if (h.name.compare(name, Qt::CaseInsensitive) == 0)
            return h.value;
    }
    return QByteArray();
}

HttpResponse ServerConnection::post(const QByteArray &path, const QByteArray &body,
                                    ArrivingBody *arriving, const HttpHeaders &extra)
{
    // A connection the server has closed after a complete answer (its choice
    // under HTTP/1.1, e.g. when idle) is established again before anything of
    // the next request is sent.
    bool aborted;
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        aborted = m_aborted;
    }
    // An aborted connection is closed and the request refused before anything is sent.
    if (aborted) {
        close();
        throw ServerError(ServerError::Transport, QStringLiteral("Bağlantı durduruldu."));
    }
    // An open socket the server has closed is connected again; a closed one is connected again
    // only when the previous post closed it on the server's request (m_reopen).
    if (isOpen() ? closedByServer() : m_reopen)
        connectSocket();
    if (!isOpen()) {
        throw ServerError(ServerError::Transport,
                          QStringLiteral("Sunucu bağlantısı açık değil (%1).").arg(endpoint()));
    }
    QByteArray hostHeader = hostName().toUtf8();
    // An IPv6 literal is bracketed so that its colons are not read as the port's: "::1" gives
    // "[::1]:" and the port.
    if (hostHeader.contains(':'))
        hostHeader = '[' + hostHeader + ']'; // an IPv6 literal
    QByteArray request;
    request.reserve(body.size() + 256);
    request += "POST " + path + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader + ':' + port().toUtf8() + "\r\n";
    request += "Content-Type: text/plain;charset=UTF-8\r\n";
    request += "Accept: application/json\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const HttpHeader &h : extra) {
        // A field that could break the request into extra lines, or a name holding a colon, is
        // refused before anything is sent; the connection stays as it is.
        if (h.name.contains('\n') || h.value.contains('\n') || h.value.contains('\r')
            || h.name.contains(':'))
            throw ServerError(ServerError::Protocol,
                              QStringLiteral("Geçersiz istek başlığı: %1")
                                  .arg(QString::fromLatin1(h.name.left(40))));
        request += h.name + ": " + h.value + "\r\n";
    }
    // The credentials give the field's value, told whether this call sends the typed login
    // (m_sendsLogin); an empty value adds no field.
    const QByteArray authorization = m_credentials->authorization(m_sendsLogin);
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    request += "\r\n";
    request += body;

    // Bytes left over from an earlier answer would belong to no request.
    m_in.clear();
    // The read position is reset together with the cleared buffer.
    m_inPos = 0;
    sendAll(request);
    bool closeAfter = false;
    HttpResponse response = readResponse(closeAfter, arriving);
    // Unread bytes left after the answer, or a close the server asked for, make the socket unfit;
    // it is closed now and m_reopen makes the next post connect again.
    if (closeAfter || m_inPos != m_in.size()) {
        close();
        m_reopen = true;
    }
    return response;
}

} // namespace orvan
