/*
 * Builds ServerError values and picks the text to report for any exception, preferring a
 * ServerError's own QString message over what().
 */
#include "servererror.h"

namespace orvan {

ServerError::ServerError(Kind kind, const QString &message, int httpStatus)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_httpStatus(httpStatus)
{ }

QString errorText(const std::exception &error)
{
    // Other exceptions fall through to their what() text, read as UTF-8.
    if (auto serverError = dynamic_cast<const ServerError *>(&error))
        return serverError->message();
    return QString::fromUtf8(error.what());
}

} // namespace orvan
