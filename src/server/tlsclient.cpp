/*
 * Runs an OpenSSL client connection on a socket the caller owns and keeps non-blocking. One
 * process-wide context holds the trust settings and a map of resumable sessions keyed by
 * host:port. The constructor offers the kept session, and the new-session callback stores each
 * fresh one under the key attached to the SSL object. handshake, read and write each take one step
 * and turn OpenSSL results into Status. Outgoing records collect in a memory BIO and leave only
 * through flush, which also runs whenever the caller is about to wait for input.
 */
#include "tlsclient.h"

#include <QHostAddress>
#include <QtGlobal>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <sys/socket.h>

namespace orvan {

namespace {

// Atomic because setTlsSessionReuse may change it while other threads read it in takeSession or in
// the new-session callback. Both check it before touching the session map.
std::atomic_bool sessionReuse {true};

// Prefers OpenSSL's short reason text and falls back to the full formatted error string when the
// code has no reason text.
QString sslText(unsigned long code)
{
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    const char *reason = ERR_reason_error_string(code);
    return QString::fromUtf8(reason ? reason : text);
}

// The TLS context shared by every connection: one trust store and the kept
// sessions, one per server.
class ClientContext
{
public:
    static ClientContext &instance()
    {
        static ClientContext context;
        return context;
    }

    SSL_CTX *ctx() const { return m_ctx; }

    // Hands out an extra reference that the caller must free, while the map keeps its own. One
    // kept session can therefore be offered to several connections to the same server.
    SSL_SESSION *takeSession(const QByteArray &key)
    {
        if (!sessionReuse)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_sessions.find(key.toStdString());
        if (it == m_sessions.end())
            return nullptr;
        SSL_SESSION_up_ref(it->second);
        return it->second;
    }

    // Takes over the caller's reference. A second session for the same key frees the older one, so
    // each key holds at most one.
    void keepSession(const std::string &key, SSL_SESSION *session)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SSL_SESSION *&slot = m_sessions[key];
        if (slot)
            SSL_SESSION_free(slot);
        slot = session;
    }

    void forget(const std::string &key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_sessions.find(key);
        if (it == m_sessions.end())
            return;
        SSL_SESSION_free(it->second);
        m_sessions.erase(it);
    }

    void forgetAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &kept : m_sessions)
            SSL_SESSION_free(kept.second);
        m_sessions.clear();
    }

    static int keyIndex() { return instance().m_keyIndex; }

private:
    ClientContext()
    {
        m_ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
        SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(m_ctx);
        // All three TLS 1.3 suites stay on offer; AES-128-GCM with SHA-256 comes
        // first because its key schedule hashes with the processor's SHA
        // instructions, the largest share of a resumed handshake after the key
        // exchange itself.
        SSL_CTX_set_ciphersuites(m_ctx, "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:"
                                        "TLS_CHACHA20_POLY1305_SHA256");
        // Whole flights in one read instead of two reads per record.
        SSL_CTX_set_read_ahead(m_ctx, 1);
        addCertificates(SSL_CTX_get_cert_store(m_ctx), extraTrustedCaPem());
        // Sessions are kept here, per server, not in OpenSSL's own cache.
        SSL_CTX_set_session_cache_mode(m_ctx,
                                       SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
        SSL_CTX_sess_set_new_cb(m_ctx, &ClientContext::newSession);
        // One index for the whole process. Each SSL object stores its host:port key under it, and
        // newSession reads the key back from there.
        m_keyIndex = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    }

    static void addCertificates(X509_STORE *store, const QByteArray &pem)
    {
        if (pem.isEmpty())
            return;
        // Reads certificates one after another until PEM_read_bio_X509 fails, at the end of the
        // text or at the first block it cannot read.
        BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        while (X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            X509_STORE_add_cert(store, certificate);
            X509_free(certificate);
        }
        BIO_free(bio);
        ERR_clear_error(); // the end of the PEM text reads as an error
    }

    // Returning 1 tells OpenSSL that the callback keeps the session's reference; returning 0
    // leaves OpenSSL to free it. Sessions are not kept when the SSL has no key, when reuse is off,
    // or when the session cannot be resumed.
    static int newSession(SSL *ssl, SSL_SESSION *session)
    {
        const auto *key = static_cast<const QByteArray *>(SSL_get_ex_data(ssl, keyIndex()));
        if (!key || !sessionReuse || !SSL_SESSION_is_resumable(session))
            return 0;
        instance().keepSession(key->toStdString(), session);
        return 1; // the session's reference now belongs to the kept ones
    }

    SSL_CTX *m_ctx = nullptr;
    int m_keyIndex = -1;
    std::mutex m_mutex;
    std::map<std::string, SSL_SESSION *> m_sessions;
};

} // namespace

// Both name mismatches share one message, and the five chain errors share another. Any other
// result puts OpenSSL's own text for the code inside a generic message.
QString certificateFailureReason(long result)
{
    switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QStringLiteral("sunucu sertifikasının süresi dolmuş");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("sunucu sertifikası henüz geçerli değil");
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral("sunucu sertifikası bu sunucunun adına verilmemiş");
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return QStringLiteral("sunucu sertifikasını güvenilen bir sertifika makamı vermemiş");
    case X509_V_ERR_CERT_REVOKED:
        return QStringLiteral("sunucu sertifikası iptal edilmiş");
    default:
        return QStringLiteral("sunucu sertifikası doğrulanamadı (%1)")
            .arg(QString::fromUtf8(X509_verify_cert_error_string(result)));
    }
}

x509_store_st *trustedCaStore()
{
    return SSL_CTX_get_cert_store(ClientContext::instance().ctx());
}

// Turning reuse off also drops the kept sessions, so turning it back on starts with none rather
// than with sessions from before.
void setTlsSessionReuse(bool reuse)
{
    sessionReuse = reuse;
    if (!reuse)
        forgetTlsSessions();
}

void forgetTlsSessions()
{
    ClientContext::instance().forgetAll();
}

// The key is host and port joined by a colon: srv and 443 give srv:443.
TlsClientSession::TlsClientSession(int fd, const QString &host, const QString &port)
    : m_key((host + QLatin1Char(':') + port).toUtf8())
{
    ClientContext &context = ClientContext::instance();
    m_ssl = SSL_new(context.ctx());
    m_fd = fd;
    // Reads come straight from the socket, but records to send go into the memory BIO and wait
    // there until flush. SSL_set_bio gives both BIOs to m_ssl, which frees them. BIO_NOCLOSE
    // leaves the socket itself to its owner.
    m_out = BIO_new(BIO_s_mem());
    SSL_set_bio(m_ssl, BIO_new_socket(fd, BIO_NOCLOSE), m_out);
    SSL_set_connect_state(m_ssl);
    // The pointer to m_key stays valid for the callback because the destructor frees m_ssl in its
    // body, before the members are destroyed.
    SSL_set_ex_data(m_ssl, ClientContext::keyIndex(), &m_key);
    const QByteArray name = host.toUtf8();
    if (QHostAddress(host).isNull()) {
        SSL_set_tlsext_host_name(m_ssl, name.constData());
        SSL_set1_host(m_ssl, name.constData());
    } else {
        // An address is checked against the certificate's IP entries; no
        // server name is sent for it.
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), name.constData());
    }
    // SSL_set_session takes its own reference, so the one handed out by takeSession is dropped at
    // once.
    if (SSL_SESSION *kept = context.takeSession(m_key)) {
        SSL_set_session(m_ssl, kept);
        SSL_SESSION_free(kept);
    }
}

TlsClientSession::~TlsClientSession()
{
    SSL_free(m_ssl);
}

// Turns an SSL_get_error code into a Result. A closing alert ends the stream cleanly. A
// system-call error with an empty queue means the peer closed (rc 0 or errno 0); otherwise it
// carries the errno text. An unexpected end of input ends the stream without m_cleanEnd. Anything
// else fails with the queued error's text.
TlsClientSession::Result TlsClientSession::failure(int code, int rc)
{
    Result result;
    switch (code) {
    case SSL_ERROR_WANT_READ:
        result.status = Status::WantRead;
        return result;
    case SSL_ERROR_WANT_WRITE:
        result.status = Status::WantWrite;
        return result;
    case SSL_ERROR_ZERO_RETURN:
        m_cleanEnd = true;
        result.status = Status::End;
        return result;
    default:
        break;
    }
    const unsigned long queued = ERR_peek_last_error();
    if (code == SSL_ERROR_SYSCALL && queued == 0) {
        m_error = rc == 0 || errno == 0 ? QStringLiteral("sunucu bağlantıyı kapattı")
                                        : QString::fromLocal8Bit(std::strerror(errno));
    } else if (ERR_GET_REASON(queued) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        // The socket closed without the closing alert: the end of the stream,
        // but not a clean one.
        ERR_clear_error();
        result.status = Status::End;
        return result;
    } else {
        m_error = sslText(queued);
    }
    ERR_clear_error();
    result.status = Status::Failed;
    return result;
}

TlsClientSession::Status TlsClientSession::handshake()
{
    ERR_clear_error();
    const int rc = SSL_do_handshake(m_ssl);
    if (rc == 1)
        return Status::Done; // the last flight leaves with the first request
    const int code = SSL_get_error(m_ssl, rc);
    // The flight TLS just produced must go out before the caller waits for the server. A send
    // error here fails the handshake and drops the kept session.
    if (code == SSL_ERROR_WANT_READ) {
        const Status sent = flushBeforeRead();
        if (sent != Status::Failed)
            return sent;
        m_error = QStringLiteral("şifreli bağlantı anlaşması yarıda kaldı: %1").arg(m_error);
        ClientContext::instance().forget(m_key.toStdString());
        return Status::Failed;
    }
    if (code == SSL_ERROR_WANT_WRITE)
        return Status::WantWrite;
    flush(); // the alert that tells the server why (best effort)

    const long verify = SSL_get_verify_result(m_ssl);
    const int reason = ERR_GET_REASON(ERR_peek_last_error());
    // Checked in this order: a verification failure, then a reply that is no TLS record, then any
    // other TLS-level error. All three set m_trustFailure; the last branch does not.
    if (verify != X509_V_OK && reason == SSL_R_CERTIFICATE_VERIFY_FAILED) {
        m_error = certificateFailureReason(verify);
        m_trustFailure = true;
    } else if (reason == SSL_R_WRONG_VERSION_NUMBER || reason == SSL_R_PACKET_LENGTH_TOO_LONG
               || reason == SSL_R_HTTP_REQUEST) {
        // The first bytes back are no TLS record: a plain HTTP server (or some
        // other service) answers on this port.
        m_error = QStringLiteral("sunucu bu adreste şifreli bağlantı kurmuyor "
                                 "(şifresiz HTTP cevabı geldi)");
        m_trustFailure = true;
    } else if (code == SSL_ERROR_SSL) {
        // The server refused or broke the handshake itself (no common protocol
        // version or cipher, a fatal alert).
        m_error = QStringLiteral("şifreli bağlantı anlaşması başarısız: %1")
                      .arg(sslText(ERR_peek_last_error()));
        m_trustFailure = true;
    } else {
        // failure is called only to fill m_error from errno or the error queue. Its status is not
        // used, and m_trustFailure stays false so the caller may retry.
        failure(code, rc);
        m_error = QStringLiteral("şifreli bağlantı anlaşması yarıda kaldı: %1").arg(m_error);
    }
    ERR_clear_error();
    // A kept session the server no longer takes would fail again and again.
    ClientContext::instance().forget(m_key.toStdString());
    return Status::Failed;
}

TlsClientSession::Result TlsClientSession::read(char *data, qint64 size)
{
    ERR_clear_error();
    size_t done = 0;
    const int rc = SSL_read_ex(m_ssl, data, size_t(size), &done);
    if (rc == 1) {
        Result result;
        result.status = Status::Done;
        result.bytes = qint64(done);
        return result;
    }
    const int code = SSL_get_error(m_ssl, rc);
    // Every code but WANT_READ goes through failure. WANT_READ first flushes queued output, so the
    // server is not left waiting for bytes still in m_out.
    if (code != SSL_ERROR_WANT_READ)
        return failure(code, rc);
    Result result;
    result.status = flushBeforeRead();
    return result;
}

TlsClientSession::Result TlsClientSession::write(const char *data, qint64 size)
{
    ERR_clear_error();
    size_t done = 0;
    const int rc = SSL_write_ex(m_ssl, data, size_t(size), &done);
    if (rc == 1) {
        Result result;
        result.status = Status::Done;
        result.bytes = qint64(done);
        return result;
    }
    const int code = SSL_get_error(m_ssl, rc);
    if (code == SSL_ERROR_WANT_READ) {
        Result result;
        result.status = flushBeforeRead();
        return result;
    }
    Result result = failure(code, rc);
    // On write, the server ending the stream cannot be a normal outcome, so End becomes Failed
    // with the closed-connection message.
    if (result.status == Status::End) {
        result.status = Status::Failed;
        m_error = QStringLiteral("sunucu bağlantıyı kapattı");
    }
    return result;
}

TlsClientSession::Status TlsClientSession::flush()
{
    // Retries only on EINTR. MSG_NOSIGNAL turns a closed peer into an error return instead of
    // SIGPIPE, and MSG_DONTWAIT keeps the send from blocking.
    const auto sendSome = [this](const char *data, qint64 size) -> qint64 {
        for (;;) {
            const ssize_t n = ::send(m_fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    // First what the socket did not take last time, then what TLS queued since.
    while (m_pendingPos < m_pending.size()) {
        const qint64 n = sendSome(m_pending.constData() + m_pendingPos,
                                  m_pending.size() - m_pendingPos);
        if (n < 0)
            return sendFailure();
        m_pendingPos += n;
    }
    m_pending.clear();
    m_pendingPos = 0;
    char *data = nullptr;
    long queued = BIO_get_mem_data(m_out, &data);
    while (queued > 0) {
        const qint64 n = sendSome(data, queued);
        if (n < 0) {
            // BIO_reset discards the memory BIO's contents, so the unsent tail is copied out
            // first; the next flush sends it before anything newer. For example, 5000 bytes
            // queued, 3000 taken by the socket, then EAGAIN leaves 2000 bytes in m_pending.
            m_pending = QByteArray(data, queued);
            (void)BIO_reset(m_out);
            return sendFailure();
        }
        data += n;
        queued -= long(n);
    }
    (void)BIO_reset(m_out);
    return Status::Done;
}

TlsClientSession::Status TlsClientSession::sendFailure()
{
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return Status::WantWrite;
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return Status::Failed;
}

TlsClientSession::Status TlsClientSession::flushBeforeRead()
{
    const Status sent = flush();
    return sent == Status::Done ? Status::WantRead : sent;
}

bool TlsClientSession::hasBuffered() const
{
    // Read ahead: records may wait in TLS's buffer, not yet decrypted.
    return SSL_has_pending(m_ssl) == 1;
}

void TlsClientSession::shutdown()
{
    ERR_clear_error();
    // Only a finished handshake has a stream to close. The alert goes out through a single flush
    // that never waits on a full socket.
    if (SSL_is_init_finished(m_ssl)) {
        SSL_shutdown(m_ssl);
        flush();
    }
    ERR_clear_error();
}

bool TlsClientSession::resumed() const
{
    return SSL_session_reused(m_ssl) == 1;
}

} // namespace orvan
