/*
 * Wraps an accepted QTcpSocket in a server-side OpenSSL session over memory BIOs and presents the
 * decrypted stream as a QTcpSocket. Encrypted bytes from the TCP socket go into m_in; the
 * handshake, then SSL_read_ex, turn them into plaintext in m_plain, which readData hands out.
 * writeData encrypts with SSL_write_ex, and flushOut copies m_out to the TCP socket. Every socket
 * shares one TlsServerContext, which holds the certificate and key.
 */
#include "tlsserversocket.h"

#include <QVariant>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <cstring>

namespace standin {

namespace {

// Returns the reason of the newest queued error and empties the queue; an empty queue is reported
// as a closed connection.
std::string lastSslError()
{
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0)
        return "connection closed";
    const char *reason = ERR_reason_error_string(code);
    return reason ? reason : "TLS error";
}

} // namespace

// On failure, error is set and null is returned. The SSL_CTX already belongs to the context, so
// dropping the shared_ptr frees it. TLS 1.2 is the lowest version accepted.
std::shared_ptr<TlsServerContext> TlsServerContext::load(const std::string &certificateFile,
                                                         const std::string &keyFile,
                                                         std::string &error)
{
    std::shared_ptr<TlsServerContext> context(new TlsServerContext);
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    context->m_ctx = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certificateFile.c_str()) != 1) {
        error = "cannot use the certificate " + certificateFile + ": " + lastSslError();
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot use the key " + keyFile + ": " + lastSslError();
        return nullptr;
    }
    // The message names both files instead of an OpenSSL reason, so the queue is cleared here.
    if (SSL_CTX_check_private_key(ctx) != 1) {
        error = "the key " + keyFile + " does not belong to the certificate " + certificateFile;
        ERR_clear_error();
        return nullptr;
    }
    // One ticket per handshake is enough for a client that keeps the latest.
    SSL_CTX_set_num_tickets(ctx, 1);
    return context;
}

TlsServerContext::~TlsServerContext()
{
    SSL_CTX_free(m_ctx);
}

// The TCP socket becomes a child and is deleted with this object. SSL_set_bio hands both memory
// BIOs to m_ssl, so SSL_free releases them.
TlsServerSocket::TlsServerSocket(QTcpSocket *tcp, std::shared_ptr<TlsServerContext> context,
                                 bool log, QObject *parent)
    : QTcpSocket(parent), m_tcp(tcp), m_context(std::move(context)), m_log(log)
{
    m_tcp->setParent(this);
    m_ssl = SSL_new(m_context->ctx());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_accept_state(m_ssl);

    setPeerAddress(m_tcp->peerAddress());
    setPeerPort(m_tcp->peerPort());
    setLocalAddress(m_tcp->localAddress());
    setLocalPort(m_tcp->localPort());
    setSocketState(QAbstractSocket::ConnectedState);
    setOpenMode(QIODevice::ReadWrite);

    connect(m_tcp, &QTcpSocket::readyRead, this, &TlsServerSocket::onEncryptedBytes);
    connect(m_tcp, &QTcpSocket::disconnected, this, &TlsServerSocket::onTcpDisconnected);
    connect(m_tcp, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        setSocketError(e);
        setErrorString(m_tcp->errorString());
        emit errorOccurred(e);
    });
    // Bytes already buffered before these connections raise no readyRead of their own, so they are
    // handled on the next turn of the event loop.
    if (m_tcp->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &TlsServerSocket::onEncryptedBytes,
                                  Qt::QueuedConnection);
}

TlsServerSocket::~TlsServerSocket()
{
    // Unconnected before QAbstractSocket's destructor, which would otherwise try
    // to close a socket engine this object never had.
    setSocketState(QAbstractSocket::UnconnectedState);
    SSL_free(m_ssl);
}

// Drains m_out into the TCP socket in 16 KiB pieces. It returns false if the socket accepts less
// than a whole piece, and true when there was nothing to send.
bool TlsServerSocket::flushOut()
{
    char buffer[16 * 1024];
    int n;
    bool wrote = false;
    while ((n = BIO_read(m_out, buffer, sizeof buffer)) > 0) {
        if (m_tcp->write(buffer, n) != n)
            return false;
        wrote = true;
    }
    // Out now rather than on the next turn of the event loop: a handshake waits
    // for each of its flights.
    if (wrote)
        m_tcp->flush();
    return true;
}

void TlsServerSocket::drop(const QString &reason)
{
    if (m_log) {
        std::fprintf(stderr, "[tls] %s: no TLS connection: %s\n",
                     m_tcp->peerAddress().toString().toUtf8().constData(),
                     reason.toUtf8().constData());
    }
    flushOut(); // the alert that tells the client why
    m_tcp->disconnectFromHost();
}

// Feeds received bytes to OpenSSL and finishes the handshake over as many calls as it needs. It
// then decrypts every complete record into m_plain, including data that arrived with the
// handshake's last flight.
void TlsServerSocket::onEncryptedBytes()
{
    const QByteArray bytes = m_tcp->readAll();
    // Nothing is fed once the socket is closing or closed.
    if (bytes.isEmpty() || state() != QAbstractSocket::ConnectedState)
        return;
    BIO_write(m_in, bytes.constData(), int(bytes.size()));
    ERR_clear_error();
    if (!m_ready) {
        const int rc = SSL_do_handshake(m_ssl);
        if (rc != 1) {
            const int code = SSL_get_error(m_ssl, rc);
            // The handshake waits for the client's next flight; the flight it just produced is
            // sent first.
            if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
                flushOut();
                return;
            }
            drop(QString::fromStdString(lastSslError()));
            return;
        }
        m_ready = true;
    }
    const qint64 before = m_plain.size();
    char buffer[16 * 1024];
    for (;;) {
        size_t n = 0;
        const int rc = SSL_read_ex(m_ssl, buffer, sizeof buffer, &n);
        if (rc == 1) {
            m_plain.append(buffer, qsizetype(n));
            continue;
        }
        const int code = SSL_get_error(m_ssl, rc);
        if (code == SSL_ERROR_ZERO_RETURN) {
            // The client's closing alert: answer it and close.
            SSL_shutdown(m_ssl);
            flushOut();
            m_tcp->disconnectFromHost();
        } else if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) {
            drop(QString::fromStdString(lastSslError()));
        }
        break;
    }
    if (m_plain.size() > before) {
        // An answer written at once by the reader leaves in the same segment as
        // the session ticket that follows the handshake: one wake-up of the
        // client instead of two.
        m_holdOutput = true;
        emit readyRead();
        m_holdOutput = false;
    }
    flushOut(); // tickets after the handshake, a key update, the answer
}

// Guards against a second disconnected signal, since disconnectFromHost may already have run this.
void TlsServerSocket::onTcpDisconnected()
{
    if (state() == QAbstractSocket::UnconnectedState)
        return;
    setSocketState(QAbstractSocket::UnconnectedState);
    emit disconnected();
}

// Hands out decrypted bytes from the front of m_plain, and 0 when none are left.
qint64 TlsServerSocket::readData(char *data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, m_plain.size());
    std::memcpy(data, m_plain.constData(), size_t(n));
    m_plain.remove(0, n);
    return n;
}

// Writes are refused until the handshake is done. lastSslError is called only to empty the error
// queue.
qint64 TlsServerSocket::writeData(const char *data, qint64 size)
{
    if (!m_ready || state() != QAbstractSocket::ConnectedState)
        return -1;
    // Memory BIOs take every byte at once; SSL_write splits them into records.
    ERR_clear_error();
    size_t written = 0;
    if (size > 0 && SSL_write_ex(m_ssl, data, size_t(size), &written) != 1) {
        lastSslError();
        return -1;
    }
    if (m_holdOutput)
        return qint64(written);
    return flushOut() ? qint64(written) : -1;
}

qint64 TlsServerSocket::bytesAvailable() const
{
    // Decrypted bytes not yet taken, plus those QIODevice already buffers.
    return m_plain.size() + QIODevice::bytesAvailable();
}

qint64 TlsServerSocket::bytesToWrite() const
{
    // Counts encrypted bytes still queued in the TCP socket, not plaintext.
    return m_tcp->bytesToWrite();
}

// A closing alert is sent only after a finished handshake. If the TCP socket closes at once,
// disconnected is raised here.
void TlsServerSocket::disconnectFromHost()
{
    if (state() != QAbstractSocket::ConnectedState)
        return;
    if (m_ready) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);
        ERR_clear_error();
        flushOut();
    }
    setSocketState(QAbstractSocket::ClosingState);
    m_tcp->disconnectFromHost();
    if (m_tcp->state() == QAbstractSocket::UnconnectedState)
        onTcpDisconnected();
}

void TlsServerSocket::close()
{
    if (isOpen())
        QIODevice::close();
    // abort drops the connection at once, with no closing alert.
    m_tcp->abort();
    if (state() != QAbstractSocket::UnconnectedState)
        setSocketState(QAbstractSocket::UnconnectedState);
}

void TlsServerSocket::setSocketOption(QAbstractSocket::SocketOption option,
                                      const QVariant &value)
{
    // Options go to the TCP socket, which holds the real connection.
    m_tcp->setSocketOption(option, value);
}

void TlsServerSocket::setReadBufferSize(qint64 size)
{
    m_tcp->setReadBufferSize(size);
}

} // namespace standin
