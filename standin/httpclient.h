// A blocking HTTP/1.1 client for the administration commands, the tests and the
// load bench: one persistent connection, Content-Length or chunked answers;
// plain, or TLS to a stand-in that serves TLS.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QList>
#include <QSslCertificate>

class QTcpSocket;

namespace standin {

struct ClientResponse
{
    bool ok = false;          // a complete answer was read
    int status = 0;
    std::string body;
    bool chunked = false;
    bool closed = false;      // the server announced or made a close
    std::string error;
};

class HttpClient
{
public:
    HttpClient(std::string host, int port, int timeoutMs = 10000);
    ~HttpClient();

    // Speaks TLS (1.2 or newer) from the next connection on, trusting the CA
    // certificates of the PEM file beside the system's; the server's certificate
    // must name the host. False, with a message, when the file holds none.
    bool useTls(const std::string &caFile, std::string &error);

    // Sends raw bytes and reads one answer (tests use this for broken requests).
    ClientResponse raw(const std::string &bytes);
    ClientResponse post(const std::string &path, const std::string &body);
    ClientResponse get(const std::string &path);
    // POST /datasnap/rest/<cls>/%22<method>%22/ with {"_parameters":[params]}.
    ClientResponse call(const std::string &method, const std::string &paramsJson,
                        const std::string &cls = "TServerMethods1");
    void close();
    bool connected() const;

private:
    bool ensureConnected(std::string &error);
    ClientResponse readResponse();
    bool fill(std::string &error);

    std::string m_host;
    int m_port;
    int m_timeout;
    std::unique_ptr<QTcpSocket> m_socket;
    std::string m_buf;
    bool m_tls = false;
    QList<QSslCertificate> m_trusted;
};

} // namespace standin
