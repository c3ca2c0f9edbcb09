/*
 * Serves one fixed HTTP answer from a forked child on a loopback port. The constructor binds to a
 * kernel-chosen port, touches the answer's pages and forks. The child accepts a set number of
 * connections and reads each request in full before writing the answer, then exits. The parent
 * keeps only the port and the child's pid, and the destructor reaps the child.
 */
#include "answerprocess.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvan::bench {

namespace {

// Reads one request: its head and as many body bytes as its Content-Length
// says. False when the connection ends first.
bool readRequest(int fd)
{
    // The request head and body must fit in 16383 bytes, and the last byte is kept for the
    // terminator that strstr needs.
    char buffer[16384];
    size_t have = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer + have, sizeof buffer - 1 - have, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        have += size_t(n);
        buffer[have] = '\0';
        const char *headEnd = std::strstr(buffer, "\r\n\r\n");
        if (!headEnd) {
            if (have == sizeof buffer - 1)
                return false;
            continue;
        }
        // The leading CRLF makes only a header line match, never the request line, and a match
        // past the end of the head is ignored.
        const char *length = strcasestr(buffer, "\r\nContent-Length:");
        // 17 is the length of the searched prefix, and strtoul skips the spaces after it. With
        // "Content-Length: 20", the request is complete once have reaches the head's length, plus
        // 4, plus 20.
        const size_t body = length && length < headEnd
                ? size_t(std::strtoul(length + 17, nullptr, 10)) : 0;
        if (have >= size_t(headEnd + 4 - buffer) + body)
            return true;
        if (have == sizeof buffer - 1)
            return false;
    }
}

void sendAll(int fd, const char *p, size_t left)
{
    while (left > 0) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE. Any other failure drops the rest
        // of the answer.
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

// _exit ends the child without running the destructors or exit handlers it copied from the parent.
[[noreturn]] void serve(int listenFd, const QByteArray &answer, int connections)
{
    for (int i = 0; i < connections; ++i) {
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) {
            if (errno == EINTR) {
                // An interrupted accept is not counted among the connections served.
                --i;
                continue;
            }
            break;
        }
        if (readRequest(fd))
            sendAll(fd, answer.constData(), size_t(answer.size()));
        ::close(fd);
    }
    ::_exit(0);
}

} // namespace

AnswerProcess::AnswerProcess(const QByteArray &answer, int connections)
{
    const int listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // sin_port is left at zero by the {} initialiser, so bind takes a free port, which getsockname
    // reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listenFd, 16) != 0
        || ::getsockname(listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        qFatal("answer server cannot listen: %s", std::strerror(errno));
    }
    m_port = ntohs(address.sin_port);
    // The answer's pages are touched before the fork, so that the child does
    // not fault them in while the first load is measured.
    volatile char sum = 0;
    // One byte per 4096-byte page is read, and the volatile target keeps the loop from being
    // removed.
    for (qsizetype i = 0; i < answer.size(); i += 4096)
        sum = sum + answer.constData()[i];
    m_child = ::fork();
    if (m_child < 0)
        qFatal("answer server cannot start: %s", std::strerror(errno));
    if (m_child == 0)
        serve(listenFd, answer, connections);
    ::close(listenFd);
}

AnswerProcess::~AnswerProcess()
{
    if (m_child <= 0)
        return;
    int status = 0;
    // This polls 100 times at 10 ms, about one second, before SIGKILL and a blocking wait reap the
    // child.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_child, &status, WNOHANG) == m_child)
            return;
        ::usleep(10000);
    }
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, &status, 0);
}

} // namespace orvan::bench
