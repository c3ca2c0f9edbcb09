// TLS for the stand-in's HTTP servers, through OpenSSL.
//
// TlsServerContext holds the certificate, the key and the session state that all
// connections share, so that a client's next connection resumes its session
// (TLS 1.3 tickets or TLS 1.2 session IDs) instead of a full handshake. Qt's own
// TLS socket makes a context per connection and cannot resume, hence OpenSSL.
//
// TlsServerSocket wraps one accepted TCP socket and presents the decrypted
// stream as a QTcpSocket: readyRead, readAll and write carry the plain bytes,
// disconnected and errorOccurred come from the TCP socket. The HTTP server
// sees nothing of a connection until its handshake has finished.
#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <memory>
#include <string>

struct ssl_ctx_st;
struct ssl_st;
struct bio_st;

namespace standin {

class TlsServerContext
{
public:
    // Loads a PEM certificate (chain) and its private key; null with a message
    // when either cannot be used.
    static std::shared_ptr<TlsServerContext> load(const std::string &certificateFile,
                                                  const std::string &keyFile,
                                                  std::string &error);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext &) = delete;
    TlsServerContext &operator=(const TlsServerContext &) = delete;

    ssl_ctx_st *ctx() const { return m_ctx; }

private:
    TlsServerContext() = default;
    ssl_ctx_st *m_ctx = nullptr;
};

class TlsServerSocket : public QTcpSocket
{
    Q_OBJECT
public:
    // Takes ownership of the accepted socket.
    TlsServerSocket(QTcpSocket *tcp, std::shared_ptr<TlsServerContext> context,
                    bool log, QObject *parent = nullptr);
    ~TlsServerSocket() override;

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    void close() override;
    void disconnectFromHost() override;
    void setSocketOption(QAbstractSocket::SocketOption option, const QVariant &value) override;
    // Bounds what the TCP socket takes from the peer ahead of the reader.
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void onEncryptedBytes();
    void onTcpDisconnected();
    bool flushOut();
    void drop(const QString &reason);

    QTcpSocket *m_tcp;
    std::shared_ptr<TlsServerContext> m_context;
    ssl_st *m_ssl = nullptr;
    bio_st *m_in = nullptr; // encrypted bytes from the client, owned by m_ssl
    bio_st *m_out = nullptr; // encrypted bytes for the client, owned by m_ssl
    QByteArray m_plain; // decrypted and not yet read
    bool m_ready = false; // handshake finished
    bool m_holdOutput = false; // while the reader runs: records are sent after it
    bool m_log = false;
};

} // namespace standin
