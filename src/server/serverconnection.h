#pragma once

// A connection to the application server: the settings of the main connection
// `bagc` (host, port and the other driver parameters, kept as data) and, while
// open, one TCP socket that carries HTTP/1.1 requests one after the other; with
// the https scheme, inside TLS on that socket (tlsclient.h), verified before a
// byte of a request is sent.
//
// Blocking I/O on the calling thread, no event loop needed; a connection and
// everything made on it are used by one thread at a time. abort() is the one
// member that may be called from another thread (to stop a waiting read).

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>
#include <mutex>

namespace orvan {

class SessionCredentials;
class TlsClientSession;

// One header field of a request or an answer.
struct HttpHeader
{
    QByteArray name;
    QByteArray value;
};
using HttpHeaders = QList<HttpHeader>;

// The value of the first field of that name (compared without case), or a null
// array when there is none.
QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name);

struct HttpResponse
{
    int status = 0;
    QByteArray body;
    HttpHeaders headers; // as received, in order
    // The value of the first field of that name (compared without case); empty
    // when absent.
    QByteArray header(const QByteArray &name) const;
};

// Sees a successful answer's body while it arrives, in the buffer it is read
// into: after each read, the first `have` bytes are there, of `size` bytes in
// all, or -1 while the size is not known yet (a chunked answer); the last call
// has have == size. It may rewrite the bytes before `have` in place; the answer
// then carries them as rewritten. The buffer may move between calls.
class ArrivingBody
{
public:
    virtual ~ArrivingBody() = default;
    virtual void arrived(char *body, qint64 have, qint64 size) = 0;
};

class ServerConnection
{
public:
    // The design-time settings of `bagc`, with the host of the build settings.
    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // Driver parameters by name: "ConnectionName", "DriverName", "HostName",
    // "Port", "CommunicationProtocol", "DatasnapContext", "DSProxyPort",
    // "Filters", "LoginPrompt". Only HostName, Port and DatasnapContext are used.
    QString param(const QString &name) const { return m_params.value(name); }
    void setParam(const QString &name, const QString &value) { m_params[name] = value; }
    const QMap<QString, QString> &params() const { return m_params; }

    QString hostName() const { return param(QStringLiteral("HostName")); }
    void setHostName(const QString &host) { setParam(QStringLiteral("HostName"), host); }
    QString port() const { return param(QStringLiteral("Port")); }
    void setPort(const QString &port) { setParam(QStringLiteral("Port"), port); }
    // "http" or "https" (the build setting ORVAN_APP_SERVER_SCHEME by default).
    bool usesTls() const { return m_tls; }
    void setUsesTls(bool tls) { m_tls = tls; }
    // Whether the open connection resumed a kept TLS session.
    bool tlsResumed() const;
    // The reason the last open() failed with a Security error (empty when it
    // did not): the text to show instead of the general connection message.
    QString securityFailure() const { return m_securityFailure; }
    // "/datasnap/rest/" from the DatasnapContext parameter.
    QByteArray restPath() const;

    // Timeouts in milliseconds: connecting (default 5 s), and waiting for the
    // next bytes of an answer or for room to send (default 60 s).
    int connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(int ms) { m_connectTimeout = ms; }
    int readTimeout() const { return m_readTimeout; }
    void setReadTimeout(int ms) { m_readTimeout = ms; }

    // A new, unopened connection with all parameters and timeouts of this one,
    // sharing its credentials.
    std::unique_ptr<ServerConnection> clone() const;

    // Who the requests are made for, shared with the clones: every request
    // carries its Authorization, the session token, or while sendsLogin() is
    // set, the typed name and password.
    const std::shared_ptr<SessionCredentials> &credentials() const { return m_credentials; }
    void setCredentials(std::shared_ptr<SessionCredentials> credentials);
    bool sendsLogin() const { return m_sendsLogin; }
    void setSendsLogin(bool login) { m_sendsLogin = login; }

    // Establishes the TCP connection (closing a previous one first), and the TLS
    // session over it with the https scheme. Raises a Transport ServerError when
    // the host cannot be resolved or reached or the handshake breaks off, and a
    // Security one when the server's certificate does not verify or the server
    // does not speak TLS.
    void open();
    void close();
    bool isOpen() const;
    // Wakes a read or write waiting on this connection from another thread;
    // the waiting call then fails with a Transport error and closes, and so
    // does every later request until open() is called again.
    void abort();

    // One request on the open connection: POST path with the JSON body, with
    // Host, Content-Type, Accept, Content-Length and Authorization (when there is
    // a credential to send), and its whole answer
    // (Content-Length, chunked, or up to the server's close). When the server
    // has closed the connection after its previous complete answer, it is
    // established again first (nothing of a request is ever sent twice). Any
    // failure on the way closes the connection and raises a Transport
    // ServerError; an answer that breaks HTTP framing raises a Protocol one.
    // With `arriving`, a 200 answer's body of a known length is shown to it
    // while it arrives. `extra` header fields go out after the fixed ones (the
    // caller's conditions and keys); their values must not hold line breaks.
    HttpResponse post(const QByteArray &path, const QByteArray &body,
                      ArrivingBody *arriving = nullptr, const HttpHeaders &extra = {});

private:
    void connectSocket();
    void startTls(const QElapsedTimer &since);
    void sendAll(const QByteArray &data);
    // Some bytes of the answer into data (at most size); 0 at the end of the
    // stream. Waits up to the read timeout.
    qint64 receive(char *data, qint64 size);
    bool fill(); // more bytes into m_in; false at end of stream
    void waitReadable(); // up to the read timeout
    void waitWritable(); // up to the read timeout
    QByteArray readLine();
    QByteArray readExactly(qint64 count, ArrivingBody *arriving = nullptr);
    // Reads `count` bytes into data from `from` on (it has room for them),
    // showing data to `arriving` as a body of `size` bytes after each read.
    void readInto(QByteArray &data, qsizetype from, qint64 count,
                  ArrivingBody *arriving = nullptr, qint64 size = -1);
    HttpResponse readResponse(bool &closeAfter, ArrivingBody *arriving);
    [[noreturn]] void failTransport(const QString &text);
    [[noreturn]] void failProtocol(const QString &text);
    QString endpoint() const;
    bool closedByServer() const;

    QMap<QString, QString> m_params;
    bool m_tls = false;
    std::shared_ptr<SessionCredentials> m_credentials;
    bool m_sendsLogin = false;
    QString m_securityFailure;
    std::unique_ptr<TlsClientSession> m_session; // while open with https
    int m_connectTimeout = 5000;
    int m_readTimeout = 60000;

    mutable std::mutex m_fdMutex; // guards m_fd against abort() from another thread
    int m_fd = -1;
    bool m_aborted = false; // set by abort(), cleared by open()
    QByteArray m_in; // bytes read and not yet consumed
    qsizetype m_inPos = 0;
    bool m_reopen = false; // the server closed after a complete answer
};

// Closes a connection when the call site is left, whichever way.
class BaglantiKapatici
{
public:
    explicit BaglantiKapatici(ServerConnection &baglanti) : m_baglanti(baglanti) {}
    ~BaglantiKapatici() { m_baglanti.close(); }
    BaglantiKapatici(const BaglantiKapatici &) = delete;
    BaglantiKapatici &operator=(const BaglantiKapatici &) = delete;

private:
    ServerConnection &m_baglanti;
};

} // namespace orvan
