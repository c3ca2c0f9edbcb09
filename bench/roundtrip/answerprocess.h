#pragma once

// A server for the large answers of the round-trip benchmark that runs in its
// own process: it answers each connection's request with the same prebuilt
// bytes, written in one go, so that neither a test server's thread in the
// measuring process nor its building of the answer weighs on the load measured.

#include <QByteArray>

#include <sys/types.h>

namespace orvan::bench {

class AnswerProcess
{
public:
    // Listens on a free loopback port and serves `connections` connections,
    // one request each, from a child process.
    AnswerProcess(const QByteArray &answer, int connections);
    ~AnswerProcess(); // waits for the child (ending it when it is still serving)
    AnswerProcess(const AnswerProcess &) = delete;
    AnswerProcess &operator=(const AnswerProcess &) = delete;

    quint16 port() const { return m_port; }

private:
    quint16 m_port = 0;
    pid_t m_child = -1;
};

} // namespace orvan::bench
