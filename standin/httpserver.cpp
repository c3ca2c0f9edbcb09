/*
 * Serves HTTP/1.1 on Qt sockets, one HttpConnection per accepted socket. A connection moves
 * through Headers, Body, Waiting and Closing: it buffers bytes, reads the head with
 * readRequestHead, waits for the body, then hands the request and a Responder to the handler and
 * parses nothing more until the answer is out. A Responder may be used from other threads: it
 * reaches its connection through a shared ConnectionLink whose mutex-guarded pointer the
 * connection clears when closing, and queues each write onto the connection's thread. HttpServer
 * counts open connections in m_open and refuses sockets above maxConnections.
 */
#include "httpserver.h"

#include "tlsserversocket.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace standin {

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Unlisted statuses still get a reason phrase, since the status line needs one.
    default: return "Status";
    }
}

Responder::Responder(std::shared_ptr<ConnectionLink> link)
    : m_link(std::move(link)), m_done(std::make_shared<std::atomic_bool>(false))
{
}

// True only until the connection starts closing; finish, answered and the destructor clear the
// link's pointer.
bool Responder::alive() const
{
    if (!m_link)
        return false;
    std::lock_guard<std::mutex> lock(m_link->mutex);
    return m_link->connection != nullptr;
}

template <class F>
bool Responder::post(F &&f) const
{
    if (!m_link)
        return false;
    std::lock_guard<std::mutex> lock(m_link->mutex);
    HttpConnection *c = m_link->connection;
    if (!c)
        return false;
    // Posted while the link is locked: the connection cannot be destroyed before
    // the event is queued, and Qt drops the event if it is destroyed afterwards.
    QMetaObject::invokeMethod(
        c, [c, f = std::forward<F>(f)]() mutable { f(c); }, Qt::QueuedConnection);
    return true;
}

bool Responder::send(HttpResponse response) const
{
    // m_done is shared by all copies of a Responder, so exchange lets exactly one send or
    // startStream through; later calls return false. The flag stays set even when post then finds
    // the connection gone.
    if (!m_link || !m_done || m_done->exchange(true))
        return false;
    return post([r = std::move(response)](HttpConnection *c) { c->writeResponse(r); });
}

bool Responder::startStream(HttpResponse head) const
{
    if (!m_link || !m_done || m_done->exchange(true))
        return false;
    return post([h = std::move(head)](HttpConnection *c) { c->startStream(h); });
}

bool Responder::sendPart(std::string part) const
{
    // An empty part is not queued; the call only reports whether the connection still exists.
    if (part.empty())
        return alive();
    return post([p = std::move(part)](HttpConnection *c) { c->writePart(p); });
}

bool Responder::endStream() const
{
    // endStream and abortStream do not check m_done, as they follow a startStream.
    return post([](HttpConnection *c) { c->endStream(); });
}

void Responder::abortStream() const
{
    post([](HttpConnection *c) { c->abortStream(); });
}

HttpServer::HttpServer(std::string name, HttpHandler handler, ErrorBodyFn errorBody,
                       HttpLimits limits, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_handler(std::move(handler)),
      m_errorBody(std::move(errorBody)), m_limits(limits), m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(256);
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

void HttpServer::setTls(std::shared_ptr<TlsServerContext> tls, bool log)
{
    m_tls = std::move(tls);
    m_tlsLog = log;
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

std::string HttpServer::errorString() const
{
    return m_server->errorString().toStdString();
}

void HttpServer::onNewConnection()
{
    // Takes every pending socket, since one signal may stand for several.
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        if (m_open.load() >= m_limits.maxConnections) {
            refuse(s);
        } else {
            // The TLS wrapper replaces the plain socket, so HttpConnection sees only the
            // QTcpSocket interface.
            if (m_tls)
                s = new TlsServerSocket(s, m_tls, m_tlsLog);
            // The connection is parented to the server and deletes itself when it closes.
            new HttpConnection(this, s);
        }
    }
}

// Over the connection limit: a 503 and the connection closed, without reading
// anything of the request.
void HttpServer::refuse(QTcpSocket *socket)
{
    const HttpResponse r = m_errorBody(503, "too many open connections ("
                                                + std::to_string(m_limits.maxConnections)
                                                + "); try again later");
    // Parented to the server so it is deleted with it at the latest.
    socket->setParent(this);
    if (m_tls) {
        // A TLS client could not read a plain answer: only the close tells it.
        socket->abort();
        socket->deleteLater();
        return;
    }
    const std::string out = "HTTP/1.1 503 " + std::string(reasonPhrase(503))
                            + "\r\nContent-Type: " + r.contentType + "\r\nContent-Length: "
                            + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n"
                            + r.body;
    socket->write(out.data(), qint64(out.size()));
    // Deleted once the peer has closed, or after 5 s by the timer below; disconnectFromHost first
    // sends the queued 503.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    QTimer::singleShot(5000, socket, &QObject::deleteLater);
}

HttpConnection::HttpConnection(HttpServer *server, QTcpSocket *socket)
    : QObject(server), m_server(server), m_socket(socket), m_timer(new QTimer(this)),
      m_link(std::make_shared<ConnectionLink>())
{
    m_link->connection = this;
    // Matched by exactly one decrement, in finish or answered, whichever closes first; both null
    // m_socket, so the other then does nothing.
    ++m_server->m_open;
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setParent(this);
    // At most this much waits in the socket's buffer unread while an answer is
    // made; the rest stays with the peer.
    m_socket->setReadBufferSize(64 * 1024);
    // One single-shot timer serves both the idle wait between requests and the deadline of a
    // started request; each start replaces the previous interval.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HttpConnection::onTimer);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A remote close also emits disconnected, which already calls finish.
        if (e != QAbstractSocket::RemoteHostClosedError)
            finish();
    });
    startIdle();
}

void HttpConnection::startIdle()
{
    m_timer->start(m_server->m_limits.idleTimeoutMs);
}

void HttpConnection::startRequestDeadline()
{
    m_timer->start(m_server->m_limits.requestTimeoutMs);
}

void HttpConnection::onTimer()
{
    // Idle connections close without an answer; a partly received head or body gets 408. In
    // Waiting or Closing nothing happens. The message uses whole seconds: 2500 ms reads "2 s".
    if (m_state == State::Headers && m_buffer.empty())
        finish(); // idle between requests
    else if (m_state == State::Headers || m_state == State::Body)
        fail(408, "request not complete within "
                      + std::to_string(m_server->m_limits.requestTimeoutMs / 1000) + " s");
}

HttpConnection::~HttpConnection()
{
    std::lock_guard<std::mutex> lock(m_link->mutex);
    // Clears the link so a Responder still held elsewhere stops posting to a deleted object.
    m_link->connection = nullptr;
}

void HttpConnection::finish()
{
    if (!m_socket)
        return; // already closing
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->connection = nullptr;
    }
    m_state = State::Closing;
    --m_server->m_open;
    // Cuts the socket's signals first so abort cannot reach finish again through disconnected.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket = nullptr;
    // The socket is a child, so it goes with the connection.
    deleteLater();
}

void HttpConnection::onReadyRead()
{
    if (!m_socket || m_state == State::Closing)
        return;
    // While an answer is made, a next request is taken only up to the header
    // limit; more waits in the socket (read again once the answer is out).
    if (m_state == State::Waiting && m_buffer.size() > m_server->m_limits.maxHeaderBytes)
        return;
    QByteArray data = m_socket->readAll();
    // The first bytes of a new request swap the idle interval for the request deadline.
    const bool started = m_buffer.empty() && !data.isEmpty();
    m_buffer.append(data.constData(), size_t(data.size()));
    if (started && m_state == State::Headers)
        startRequestDeadline();
    processBuffer();
}

void HttpConnection::fail(int status, const std::string &message)
{
    HttpResponse r = m_server->m_errorBody(status, message);
    // Every error answer closes the connection; Waiting stops processBuffer from parsing what
    // follows.
    r.close = true;
    m_state = State::Waiting;
    writeResponse(r);
}

bool HttpConnection::parseHeader(size_t headerEnd)
{
    std::string head = m_buffer.substr(0, headerEnd);
    // Drops the head and its blank line, leaving any body and later pipelined bytes in m_buffer.
    m_buffer.erase(0, headerEnd + 4);
    m_request = HttpRequest();
    m_request.peer = m_socket->peerAddress().toString().toStdString();
    const RequestHead read = readRequestHead(head, m_server->m_limits.maxBodyBytes, m_request);
    if (read.refusal != 0) {
        fail(read.refusal, read.message);
        return false;
    }
    m_keepAlive = read.keepAlive;
    // Chunked answers only to HTTP/1.1 requests, whatever their Connection header.
    m_chunkedOk = m_request.version == "HTTP/1.1";
    m_bodyLength = read.bodyLength;
    return true;
}

void HttpConnection::processBuffer()
{
    for (;;) {
        if (m_state == State::Headers) {
            size_t end = m_buffer.find("\r\n\r\n");
            if (end == std::string::npos) {
                // Checked both while no blank line has arrived and when it lies past the limit:
                // with maxHeaderBytes 8192, a head ending at byte 9000 gets 431 even if it came in
                // one read.
                if (m_buffer.size() > m_server->m_limits.maxHeaderBytes)
                    fail(431, "request header too large");
                return;
            }
            if (end > m_server->m_limits.maxHeaderBytes) {
                fail(431, "request header too large");
                return;
            }
            if (!parseHeader(end))
                return;
            m_state = State::Body;
        }
        if (m_state == State::Body) {
            // Bytes past the body stay in m_buffer as the start of the next pipelined request.
            if (m_buffer.size() < m_bodyLength)
                return; // wait for the rest of the body
            m_request.body = m_buffer.substr(0, m_bodyLength);
            m_buffer.erase(0, m_bodyLength);
            m_state = State::Waiting;
            // No timeout runs while the handler makes the answer.
            m_timer->stop();
            // The request is moved out; m_request is refilled by parseHeader for the next one.
            m_server->m_handler(std::move(m_request), Responder(m_link));
            return;
        }
        return; // Waiting or Closing: the next request is parsed after the answer
    }
}

std::string HttpConnection::responseHead(const HttpResponse &r, bool chunked, bool close) const
{
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reasonPhrase(r.status)
                       + "\r\nContent-Type: " + r.contentType + "\r\n";
    for (const auto &h : r.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!m_streaming)
        head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    return head;
}

void HttpConnection::writeResponse(const HttpResponse &r)
{
    if (!m_socket || m_state == State::Closing || m_streaming)
        return;
    const bool cut = r.cutBeforeLastChunk;
    // A cut answer always closes, since its body is left unfinished.
    bool close = r.close || !m_keepAlive || cut;
    // Long bodies are chunked only on connections that stay open; a closing connection sends
    // Content-Length instead.
    bool chunked = cut || (r.body.size() > m_server->m_limits.chunkedAbove && !close);
    std::string head = responseHead(r, chunked, close);
    // One write per answer: with small separate writes, Nagle's algorithm and the
    // peer's delayed acknowledgement would stall every answer by tens of ms. A
    // QByteArray, which the socket keeps as it is instead of copying it.
    QByteArray out;
    out.reserve(qsizetype(head.size() + r.body.size()
                          + (chunked ? r.body.size() / 8192 + 16 : 0)));
    out.append(head.data(), qsizetype(head.size()));
    if (!chunked) {
        out.append(r.body.data(), qsizetype(r.body.size()));
    } else {
        const size_t chunk = 64 * 1024;
        // A body of 204800 bytes gives three chunks headed "10000" (65536 bytes) and one headed
        // "2000" (8192).
        for (size_t pos = 0; pos < r.body.size(); pos += chunk) {
            size_t n = std::min(chunk, r.body.size() - pos);
            char size[32];
            int len = std::snprintf(size, sizeof size, "%zx\r\n", n);
            out.append(size, len);
            out.append(r.body.data() + pos, qsizetype(n));
            out += "\r\n";
        }
        // Without the final zero-size chunk the peer sees the body end early when the connection
        // closes.
        if (!cut)
            out += "0\r\n\r\n";
    }
    m_socket->write(out);
    answered(close);
}

void HttpConnection::startStream(const HttpResponse &head)
{
    if (!m_socket || m_state == State::Closing || m_streaming)
        return;
    m_streaming = true;
    // Without chunking the close is the only end marker, so HTTP/1.0 streams always close.
    m_streamClose = head.close || !m_keepAlive || !m_chunkedOk;
    m_streamChunked = m_chunkedOk;
    std::string out = responseHead(head, m_streamChunked, m_streamClose);
    m_socket->write(out.data(), qint64(out.size()));
    // The head's body, if any, goes out as the first part.
    writePart(head.body);
}

void HttpConnection::writePart(const std::string &part)
{
    // Empty parts are dropped because a zero-size chunk would end the chunked body.
    if (!m_socket || !m_streaming || part.empty())
        return;
    if (m_streamChunked) {
        char size[32];
        int len = std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        m_socket->write(size, len);
        m_socket->write(part.data(), qint64(part.size()));
        m_socket->write("\r\n", 2);
    } else {
        m_socket->write(part.data(), qint64(part.size()));
    }
}

void HttpConnection::endStream()
{
    if (!m_socket || !m_streaming)
        return;
    if (m_streamChunked)
        m_socket->write("0\r\n\r\n", 5);
    m_streaming = false;
    answered(m_streamClose);
}

void HttpConnection::abortStream()
{
    // Closing mid-stream leaves the peer with an incomplete body.
    if (m_streaming)
        finish();
}

void HttpConnection::answered(bool close)
{
    if (close) {
        // Like finish, but disconnectFromHost lets the answer still queued in the socket go out
        // before the close.
        m_state = State::Closing;
        {
            std::lock_guard<std::mutex> lock(m_link->mutex);
            m_link->connection = nullptr;
        }
        --m_server->m_open;
        QTcpSocket *s = m_socket;
        m_socket = nullptr;
        s->disconnect(this);
        // Deleted after the peer's disconnect, at once if already unconnected, or after 5 s at
        // most.
        connect(s, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        s->disconnectFromHost();
        if (s->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
        else
            QTimer::singleShot(5000, this, &QObject::deleteLater);
        return;
    }
    m_state = State::Headers;
    // Nothing pending: wait idle for the next request.
    if (m_buffer.empty() && m_socket->bytesAvailable() == 0) {
        startIdle();
        return;
    }
    startRequestDeadline();
    // Bytes already in m_buffer or left in the socket while Waiting are parsed on a queued call,
    // after the current write has returned.
    QMetaObject::invokeMethod(this, [this] { onReadyRead(); }, Qt::QueuedConnection);
}

} // namespace standin
