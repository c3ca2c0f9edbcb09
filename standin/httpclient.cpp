/*
 * Implements a blocking HTTP/1.1 client over one reused socket. Every request goes through raw,
 * which opens or reuses the connection via ensureConnected, writes the bytes and then reads
 * exactly one answer with readResponse. readResponse pulls bytes through fill into m_buf, which
 * may hold bytes beyond the answer for the next read; close discards both socket and buffer.
 * useTls only switches the mode and drops the current connection, so TLS applies from the next
 * request on.
 */
#include "httpclient.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <cctype>

namespace standin {

HttpClient::HttpClient(std::string host, int port, int timeoutMs)
    : m_host(std::move(host)), m_port(port), m_timeout(timeoutMs)
{
}

HttpClient::~HttpClient() = default;

bool HttpClient::connected() const
{
    // A socket the peer has closed does not count, so ensureConnected opens a new one.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpClient::close()
{
    if (m_socket)
        m_socket->abort();
    // The buffer is cleared as well, so leftover bytes of an old connection are never read as part
    // of a new answer.
    m_socket.reset();
    m_buf.clear();
}

bool HttpClient::useTls(const std::string &caFile, std::string &error)
{
    m_trusted = QSslCertificate::fromPath(QString::fromStdString(caFile), QSsl::Pem);
    if (m_trusted.isEmpty()) {
        error = "no CA certificate in " + caFile;
        return false;
    }
    m_tls = true;
    // Dropping the open connection makes the next request reconnect with TLS and the loaded
    // certificates.
    close();
    return true;
}

bool HttpClient::ensureConnected(std::string &error)
{
    if (connected())
        return true;
    close();
    const QString host = QString::fromStdString(m_host);
    if (!m_tls) {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(host, quint16(m_port));
        if (!m_socket->waitForConnected(m_timeout)) {
            error = m_socket->errorString().toStdString();
            close();
            return false;
        }
    } else {
        // Kept in a local until the handshake succeeds, so m_socket stays null on failure and
        // connected() reports false.
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        configuration.addCaCertificates(m_trusted);
        socket->setSslConfiguration(configuration);
        socket->connectToHostEncrypted(host, quint16(m_port));
        // Nothing is written before the server's certificate has verified.
        if (!socket->waitForEncrypted(m_timeout)) {
            const QList<QSslError> errors = socket->sslHandshakeErrors();
            // The first handshake error, such as a certificate that fails verification, says more
            // than the socket's general error string.
            error = "TLS: " + (errors.isEmpty() ? socket->errorString()
                                                : errors.first().errorString())
                                  .toStdString();
            socket->abort();
            return false;
        }
        m_socket = std::move(socket);
    }
    // Disables Nagle's algorithm so small requests leave at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

bool HttpClient::fill(std::string &error)
{
    if (!m_socket) {
        error = "not connected";
        return false;
    }
    // Bytes already in the socket are taken without waiting; only an empty socket blocks, for up
    // to m_timeout ms. The "connection closed" text is what post matches to retry.
    if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(m_timeout)) {
        error = m_socket->state() == QAbstractSocket::ConnectedState ? "timeout"
                                                                      : "connection closed";
        return false;
    }
    QByteArray d = m_socket->readAll();
    m_buf.append(d.constData(), size_t(d.size()));
    return true;
}

ClientResponse HttpClient::readResponse()
{
    ClientResponse r;
    size_t end;
    while ((end = m_buf.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(r.error))
            return r;
    }
    std::string head = m_buf.substr(0, end);
    m_buf.erase(0, end + 4);
    if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0) {
        r.error = "malformed status line";
        return r;
    }
    // The status code starts after "HTTP/1.1 ": "HTTP/1.1 200 OK" gives atoi("200 OK") = 200; the
    // size check of 12 keeps those digits inside head.
    r.status = std::atoi(head.c_str() + 9);
    std::string lower = head;
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    r.closed = lower.find("\r\nconnection: close") != std::string::npos;
    r.chunked = lower.find("\r\ntransfer-encoding: chunked") != std::string::npos;
    if (r.chunked) {
        for (;;) {
            size_t le;
            while ((le = m_buf.find("\r\n")) == std::string::npos) {
                if (!fill(r.error))
                    return r;
            }
            // Each chunk is a hexadecimal size line, the data and a CRLF: "1a\r\n" gives n = 26,
            // so 28 bytes must be buffered. The last chunk "0\r\n\r\n" has n = 0 and erases just
            // its trailing CRLF.
            size_t n = std::stoul(m_buf.substr(0, le), nullptr, 16);
            m_buf.erase(0, le + 2);
            while (m_buf.size() < n + 2) {
                if (!fill(r.error))
                    return r;
            }
            r.body.append(m_buf, 0, n);
            m_buf.erase(0, n + 2);
            if (n == 0)
                break;
        }
    } else {
        size_t pos = lower.find("\r\ncontent-length:");
        // 17 is the length of "\r\ncontent-length:"; stoul skips the blank after the colon.
        // Without the header the body is empty.
        size_t len = pos == std::string::npos ? 0 : std::stoul(lower.substr(pos + 17));
        while (m_buf.size() < len) {
            if (!fill(r.error))
                return r;
        }
        r.body = m_buf.substr(0, len);
        m_buf.erase(0, len);
    }
    r.ok = true;
    // The server announced a close, so the next request opens a new connection.
    if (r.closed)
        close();
    return r;
}

ClientResponse HttpClient::raw(const std::string &bytes)
{
    ClientResponse r;
    if (!ensureConnected(r.error))
        return r;
    m_socket->write(bytes.data(), qint64(bytes.size()));
    m_socket->flush();
    return readResponse();
}

ClientResponse HttpClient::post(const std::string &path, const std::string &body)
{
    std::string req = "POST " + path + " HTTP/1.1\r\nHost: " + m_host + ":"
                      + std::to_string(m_port)
                      + "\r\nContent-Type: text/plain;charset=UTF-8\r\nAccept: application/json"
                        "\r\nContent-Length: "
                      + std::to_string(body.size()) + "\r\n\r\n" + body;
    ClientResponse r = raw(req);
    // Only fill's "connection closed" triggers the single retry; timeouts and TLS errors are
    // returned as they are.
    if (!r.ok && r.error == "connection closed") {
        close(); // the server closed an idle connection: one retry on a fresh one
        r = raw(req);
    }
    return r;
}

ClientResponse HttpClient::get(const std::string &path)
{
    return raw("GET " + path + " HTTP/1.1\r\nHost: " + m_host + "\r\n\r\n");
}

ClientResponse HttpClient::call(const std::string &method, const std::string &paramsJson,
                                const std::string &cls)
{
    // %22 is a percent-encoded double quote: call("Echo", "\"x\"") posts to
    // /datasnap/rest/TServerMethods1/%22Echo%22/ with body {"_parameters":["x"]}.
    return post("/datasnap/rest/" + cls + "/%22" + method + "%22/",
                "{\"_parameters\":[" + paramsJson + "]}");
}

} // namespace standin
