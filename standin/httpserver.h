// A small HTTP/1.1 server on QTcpServer: persistent connections, one request at
// a time per connection, Content-Length or chunked answers, limits on sizes,
// open connections and time. Requests are handed to a handler on the I/O thread;
// the handler answers later, from any thread, through a Responder (so slow work
// and long polls never hold the I/O thread).
#pragma once

#include "httprequest.h"

#include <QObject>
#include <QHostAddress>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace standin {

struct HttpResponse
{
    int status = 200;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    bool close = false;
    std::vector<std::pair<std::string, std::string>> headers;
    // A fault for the client's tests: the body goes out chunked and the connection
    // closes before the last (empty) chunk.
    bool cutBeforeLastChunk = false;
};

class HttpConnection;
class TlsServerContext;

// Shared between a connection and the answers in flight for it.
struct ConnectionLink
{
    std::mutex mutex;
    HttpConnection *connection = nullptr; // null once the connection is gone
};

class Responder
{
public:
    Responder() = default;
    Responder(std::shared_ptr<ConnectionLink> link);
    // Sends the answer; only the first call counts. Safe from any thread.
    bool send(HttpResponse response) const;
    // A streamed answer instead: the status and headers of `head` with its body as
    // the first part, then further parts as they are ready, then the end. Chunked
    // for HTTP/1.1, delimited by the close of the connection for HTTP/1.0. Safe
    // from any thread; the parts leave in the order they are given.
    bool startStream(HttpResponse head) const;
    bool sendPart(std::string part) const;
    bool endStream() const;
    // Cuts a streamed answer short: the connection closes without the end of the
    // answer, so the client sees an incomplete answer, never a wrong one.
    void abortStream() const;
    bool alive() const;
    bool answered() const { return m_done && m_done->load(); }

private:
    template <class F>
    bool post(F &&f) const;

    std::shared_ptr<ConnectionLink> m_link;
    std::shared_ptr<std::atomic_bool> m_done;
};

using HttpHandler = std::function<void(HttpRequest &&, Responder)>;
using ErrorBodyFn = std::function<HttpResponse(int status, const std::string &message)>;

// What one client may take of the server. A request over a size limit, or not
// complete in time, is answered with its error status and its connection closed;
// everybody else goes on being served.
struct HttpLimits
{
    size_t maxHeaderBytes = 16 * 1024;       // request line and headers together: 431
    size_t maxBodyBytes = 16 * 1024 * 1024;  // 413
    int maxConnections = 1000;               // open at once per port; more get 503
    int requestTimeoutMs = 30000;            // first byte of a request to its last: 408
    int idleTimeoutMs = 60000;               // a kept-alive connection without a request
    size_t chunkedAbove = 256 * 1024;        // answers larger than this go out chunked
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    HttpServer(std::string name, HttpHandler handler, ErrorBodyFn errorBody,
               HttpLimits limits = {}, QObject *parent = nullptr);
    ~HttpServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    // Serves TLS on every connection accepted from now on (a refused handshake
    // is logged when `log`); plain HTTP without it.
    void setTls(std::shared_ptr<TlsServerContext> tls, bool log);
    quint16 port() const;
    std::string errorString() const;
    const std::string &name() const { return m_name; }
    int openConnections() const { return m_open.load(); }

private:
    friend class HttpConnection;
    void onNewConnection();
    void refuse(QTcpSocket *socket);

    std::string m_name;
    HttpHandler m_handler;
    ErrorBodyFn m_errorBody;
    HttpLimits m_limits;
    QTcpServer *m_server;
    std::shared_ptr<TlsServerContext> m_tls;
    bool m_tlsLog = false;
    std::atomic_int m_open{0};
};

class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(HttpServer *server, QTcpSocket *socket);
    ~HttpConnection() override;

    void writeResponse(const HttpResponse &r);
    void startStream(const HttpResponse &head);
    void writePart(const std::string &part);
    void endStream();
    void abortStream();

private:
    std::string responseHead(const HttpResponse &r, bool chunked, bool close) const;
    void answered(bool close);
    void onReadyRead();
    void processBuffer();
    bool parseHeader(size_t headerEnd);
    void fail(int status, const std::string &message);
    void finish();
    // Between requests the idle limit runs; from a request's first byte to its
    // last, the request deadline. Neither runs while the answer is being made.
    void startIdle();
    void startRequestDeadline();
    void onTimer();

    enum class State { Headers, Body, Waiting, Closing };

    HttpServer *m_server;
    QTcpSocket *m_socket;
    QTimer *m_timer;
    std::shared_ptr<ConnectionLink> m_link;
    std::string m_buffer;
    State m_state = State::Headers;
    HttpRequest m_request;
    size_t m_bodyLength = 0;
    bool m_keepAlive = true;
    bool m_chunkedOk = true;   // the request was HTTP/1.1
    bool m_streaming = false;  // a streamed answer is being written
    bool m_streamChunked = false;
    bool m_streamClose = false;
};

const char *reasonPhrase(int status);

} // namespace standin
