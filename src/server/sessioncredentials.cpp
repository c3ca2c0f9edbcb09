/*
 * Keeps the login details and session token behind m_mutex so that any thread can read or replace
 * them. authorization builds the header from whichever is current. renew serialises re-logins on a
 * second mutex, so a refused token leads to one login rather than one per thread.
 */
#include "sessioncredentials.h"

namespace orvan {

void SessionCredentials::setLogin(const QString &name, const QString &password,
                                  const QString &computerId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_name = name;
    m_password = password;
    m_computerId = computerId;
    m_hasLogin = true;
    m_token.clear();
}

bool SessionCredentials::hasLogin() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasLogin;
}

QString SessionCredentials::computerId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_computerId;
}

QByteArray SessionCredentials::authorization(bool login) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (login) {
        if (!m_hasLogin)
            return {};
        return "Basic " + (m_name + QLatin1Char(':') + m_password).toUtf8().toBase64();
    }
    if (m_token.isEmpty())
        return {};
    return "Bearer " + m_token;
}

QByteArray SessionCredentials::token() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_token;
}

bool SessionCredentials::isValidToken(const QByteArray &token)
{
    // Bytes outside 0x21 to 0x7e, which include spaces, control characters and bytes of 0x80 and
    // above, are rejected whether char is signed or not.
    if (token.size() < 16 || token.size() > 512)
        return false;
    for (const char c : token) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

bool SessionCredentials::setToken(const QByteArray &token)
{
    const bool valid = token.isEmpty() || isValidToken(token);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = valid ? token : QByteArray();
    return valid;
}

void SessionCredentials::renew(const QByteArray &rejected, const std::function<void()> &login)
{
    std::lock_guard<std::mutex> renewing(m_renewing);
    // m_mutex is taken only briefly by token() and is not held while login runs, so login can call
    // setToken without deadlock.
    if (token() != rejected)
        return; // another thread has logged in again meanwhile
    login();
}

} // namespace orvan
