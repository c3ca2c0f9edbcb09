#pragma once

// Who the calls are made for: the name and password the user typed at the login,
// the computer ID they were sent with, and the session token the server gave for
// them. One holder is shared by the main connection, every clone of it and the
// notification channel, on any thread: a token renewed on one thread serves all.
//
// The token and the password live in memory only; nothing here is written to a
// file or a log.

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>

namespace orvan {

class SessionCredentials
{
public:
    // The login typed by the user; forgets the token of an earlier login.
    void setLogin(const QString &name, const QString &password, const QString &computerId);
    bool hasLogin() const;
    QString computerId() const;

    // The Authorization header's value: for the login, "Basic " and the base64 of
    // the UTF-8 "NAME:PASSWORD" (empty without a login); otherwise "Bearer " and
    // the token (empty without one).
    QByteArray authorization(bool login) const;

    QByteArray token() const;
    // Keeps the token of a login answer; an empty one forgets it. False, and the
    // token forgotten, when it is not 16 to 512 visible ASCII characters: such a
    // text would never be sent back.
    bool setToken(const QByteArray &token);
    static bool isValidToken(const QByteArray &token);

    // Logs in again after the server refused `rejected`: one thread at a time
    // runs `login`; a thread that comes after another already replaced the
    // refused token uses the new one and logs in no more.
    void renew(const QByteArray &rejected, const std::function<void()> &login);

private:
    mutable std::mutex m_mutex; // guards the fields below
    std::mutex m_renewing; // one re-login at a time
    QString m_name;
    QString m_password;
    QString m_computerId;
    bool m_hasLogin = false;
    QByteArray m_token;
};

} // namespace orvan
