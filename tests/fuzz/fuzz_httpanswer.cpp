// The application server's HTTP answer as the connection reads it: a loopback
// server answers each request with the fuzzer's bytes and closes. Whatever it
// sends, the request ends with an answer or a transport or protocol error.

#include "server/servererror.h"
#include "server/serverconnection.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

struct Answerer
{
    int listener = -1;
    quint16 port = 0;
    std::mutex mutex;
    QByteArray answer;

    Answerer()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || listen(listener, 16) != 0)
            std::abort();
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    // Reads the request's head and body (it is small), then sends the answer.
    // Left out of the coverage the fuzzer steers by: how its reads fall is a
    // matter of timing, not of the answer.
    __attribute__((no_sanitize("coverage"))) void serve()
    {
        for (;;) {
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            QByteArray request;
            char buffer[4096];
            qsizetype headEnd = -1;
            while (headEnd < 0) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, n);
                headEnd = request.indexOf("\r\n\r\n");
            }
            QByteArray reply;
            {
                std::lock_guard<std::mutex> lock(mutex);
                reply = answer;
            }
            qsizetype sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = send(fd, reply.constData() + sent,
                                       static_cast<size_t>(reply.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            shutdown(fd, SHUT_WR);
            // Drain what is left of the request so that closing sends no reset.
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
            close(fd);
        }
    }
};

Answerer &answerer()
{
    static Answerer a;
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Answerer &a = answerer();
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        a.answer = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    }
    orvan::ServerConnection connection;
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(QString::number(a.port));
    connection.setConnectTimeout(2000);
    connection.setReadTimeout(2000);
    try {
        connection.open();
        const orvan::HttpResponse response = connection.post(
            QByteArrayLiteral("/datasnap/rest/TServerMethods1/%22KayanYaziGetir%22/"),
            QByteArrayLiteral("{\"_parameters\":[]}"));
        if (response.status < 100 || response.status > 999)
            std::abort();
    } catch (const orvan::ServerError &) {
    }
    connection.close();
    return 0;
}
