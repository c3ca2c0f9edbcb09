#pragma once

// The one error type of the server interface. Every failure of a connection,
// a remote call or the decoding of an answer is raised as a ServerError, so
// that call sites catch one type and show its text.

#include <QString>

#include <stdexcept>

namespace orvan {

class ServerError : public std::runtime_error
{
public:
    enum Kind {
        Transport, // cannot connect, connection lost, reset, timed out
        Protocol, // an answer that is not what the protocol allows (bad JSON, wrong shape)
        Server, // the server answered with an error status and its own text
        // An https server whose identity cannot be verified (unknown CA, wrong
        // host name, expired certificate) or that does not speak TLS: nothing
        // was sent, and trying again cannot help.
        Security
    };

    ServerError(Kind kind, const QString &message, int httpStatus = 0);

    Kind kind() const { return m_kind; }
    // The text to show: for Server errors the server's own message.
    QString message() const { return m_message; }
    // HTTP status of a Server error (404 unknown method, 400 bad request, 500 ...).
    int httpStatus() const { return m_httpStatus; }

private:
    Kind m_kind;
    QString m_message;
    int m_httpStatus;
};

// Text of any exception for the general error report: the message of a
// ServerError, what() of another std::exception.
QString errorText(const std::exception &error);

} // namespace orvan
