#pragma once

// TLS on the client's own socket to the application server, through OpenSSL.
//
// Trust: the system's CA store plus the CA certificates the program was built
// with (ORVAN_APP_SERVER_CA); TLS 1.2 or newer; the server's certificate must name
// the host that was asked for. A failure is never overlooked: there is no way to
// accept a certificate that does not verify.
//
// Sessions: the last session each server handed out (a TLS 1.3 ticket or a
// TLS 1.2 session) is kept in memory per host and port, so that the next
// connection to it resumes instead of running the full handshake.
//
// A TlsClientSession runs on a connected non-blocking socket; it never waits
// itself: each operation says whether the socket must become readable or
// writable first, and the owner waits with its own timeouts.
//
// What TLS writes is queued and sent by flush() (and before any wait for the
// server), so that the last flight of the handshake and the first request leave
// in one segment: the server reads them in one wake-up. Records are read ahead,
// several per system call.

#include <QByteArray>
#include <QString>

#include <cstddef>

struct ssl_st;
struct bio_st;
struct x509_store_st;

namespace orvan {

class TlsClientSession
{
public:
    enum class Status {
        Done, // the operation finished (bytes > 0 for read and write)
        WantRead, // wait until the socket is readable, then call again
        WantWrite, // wait until the socket is writable, then call again
        End, // the server ended the TLS stream (read only)
        Failed // see error()
    };
    struct Result
    {
        Status status = Status::Failed;
        qint64 bytes = 0;
    };

    // A client session for `host` (checked against the certificate and sent as
    // the server name) on the connected socket `fd`, offering the session kept
    // for host:port.
    TlsClientSession(int fd, const QString &host, const QString &port);
    ~TlsClientSession();
    TlsClientSession(const TlsClientSession &) = delete;
    TlsClientSession &operator=(const TlsClientSession &) = delete;

    // One step of the handshake. Failed: error() says why, and trustFailure()
    // whether it is the server's identity or its protocol (not worth retrying)
    // rather than the network.
    Status handshake();
    Result read(char *data, qint64 size);
    // Encrypts and queues the bytes; flush() sends them.
    Result write(const char *data, qint64 size);
    // Sends what is queued: Done when all of it went out, WantWrite when the
    // socket is full, Failed (error()) when the connection broke.
    Status flush();
    // Bytes read from the socket and not yet taken by read(), so the socket
    // need not be polled.
    bool hasBuffered() const;
    // Sends the closing alert (best effort, never waits).
    void shutdown();

    bool resumed() const;
    // Whether the server ended the stream with its closing alert rather than
    // by closing the socket (a cut-off answer cannot pass for a whole one).
    bool endedCleanly() const { return m_cleanEnd; }
    QString error() const { return m_error; }
    bool trustFailure() const { return m_trustFailure; }

private:
    Result failure(int code, int rc);
    // Sends queued output before the caller waits for the server.
    Status flushBeforeRead();
    // WantWrite for a full socket, else Failed with error() set from errno.
    Status sendFailure();

    ssl_st *m_ssl = nullptr;
    bio_st *m_out = nullptr; // records waiting to be sent, owned by m_ssl
    int m_fd = -1;
    QByteArray m_pending; // taken from m_out, not yet accepted by the socket
    qsizetype m_pendingPos = 0;
    QByteArray m_key;
    QString m_error;
    bool m_trustFailure = false;
    bool m_cleanEnd = false;
};

// Whether connections to the same server resume the last session (default
// true). The round-trip benchmark measures both ways.
void setTlsSessionReuse(bool reuse);
// Drops every kept session.
void forgetTlsSessions();

// Every CA certificate the client trusts beside the system's store (PEM): the
// build's, and in test programs the run's (src/trust/extratrust.cpp, linked
// as the program or as a test program).
QByteArray extraTrustedCaPem();

// The store the client verifies servers against: the system's CAs and the extra
// ones above. Shared and never freed; safe to verify with from any thread.
x509_store_st *trustedCaStore();

// Why a certificate did not verify (an OpenSSL verification result), in the
// words of the connection messages.
QString certificateFailureReason(long verifyResult);

} // namespace orvan
