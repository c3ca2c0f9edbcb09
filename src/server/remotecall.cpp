#include "remotecall.h"

#include "jsonwriter.h"
#include "marshal.h"
#include "resultlist.h"
#include "servererror.h"
#include "sessioncredentials.h"

#include <QJsonObject>

#include <cstring>

namespace orvan {

namespace {

// The login method: its request carries the typed name and password, and its
// answer the session token that every other request carries.
constexpr char loginMethod[] = "BuyukGetir";
constexpr char loginClass[] = "TServerMethods1";
const QByteArray tokenHeader = "orvan-oturum";

// Makes the requests of one call carry the typed login instead of the token.
class SendingLogin
{
public:
    explicit SendingLogin(ServerConnection &connection)
        : m_connection(connection)
        , m_was(connection.sendsLogin())
    {
        m_connection.setSendsLogin(true);
    }
    ~SendingLogin() { m_connection.setSendsLogin(m_was); }
    SendingLogin(const SendingLogin &) = delete;
    SendingLogin &operator=(const SendingLogin &) = delete;

private:
    ServerConnection &m_connection;
    bool m_was;
};

ResultList resultOf(HttpResponse &&response, FirstStringReader &reader, const char *className,
                    const char *method, HttpHeaders *answerHeaders)
{
    if (answerHeaders)
        *answerHeaders = response.headers;
    const QString where = QLatin1String(className) + QLatin1Char('.') + QLatin1String(method);
    if (response.status != 200) {
        QString text;
        try {
            text = parseJsonValue(response.body)
                       .toObject()
                       .value(QLatin1String("error"))
                       .toString();
        } catch (const ServerError &) {
            // not JSON: fall back to the status below
        }
        if (text.isEmpty())
            text = QStringLiteral("Sunucu hatası (HTTP %1): %2").arg(response.status).arg(where);
        throw ServerError(ServerError::Server, text, response.status);
    }

    try {
        return splitResultList(std::move(response.body), reader);
    } catch (const ServerError &error) {
        throw ServerError(ServerError::Protocol,
                          error.message() + QStringLiteral(" (%1)").arg(where));
    }
}

bool isLogin(const char *className, const char *method)
{
    return std::strcmp(className, loginClass) == 0 && std::strcmp(method, loginMethod) == 0;
}

} // namespace

QByteArray remoteMethodPath(const ServerConnection &connection, const char *className,
                            const char *method)
{
    return connection.restPath() + className + "/%22" + method + "%22/";
}

ResultList callRemote(ServerConnection &connection, const char *className, const char *method,
                      const QByteArray &arguments, bool firstIsString,
                      const HttpHeaders &requestHeaders, HttpHeaders *answerHeaders)
{
    const QByteArray path = remoteMethodPath(connection, className, method);
    const QByteArray body = "{\"_parameters\":[" + arguments + "]}";
    SessionCredentials &credentials = *connection.credentials();
    auto exchange = [&](FirstStringReader &reader) {
        return connection.post(path, body, firstIsString ? &reader : nullptr, requestHeaders);
    };

    if (isLogin(className, method)) {
        SendingLogin sending(connection);
        FirstStringReader reader;
        HttpResponse response = exchange(reader);
        if (response.status == 200) {
            // An answer without a token (the name and password name no user)
            // leaves none: the login's own comparison then fails.
            if (!credentials.setToken(response.header(tokenHeader))) {
                throw ServerError(ServerError::Protocol,
                                  QStringLiteral("Sunucu cevabı okunamadı: geçersiz oturum "
                                                 "anahtarı (%1.%2)")
                                      .arg(QLatin1String(className), QLatin1String(method)));
            }
        }
        return resultOf(std::move(response), reader, className, method, answerHeaders);
    }

    const QByteArray sent = credentials.token();
    FirstStringReader reader;
    HttpResponse response = exchange(reader);
    if (response.status == 401 && credentials.hasLogin()) {
        // The session has expired (or the server forgot it): log in again with
        // the name and password held since the login, once, and repeat the call.
        // A second refusal is this call's error.
        credentials.renew(sent, [&] {
            QByteArray id;
            json::appendString(id, credentials.computerId());
            callRemote(connection, loginClass, loginMethod, id);
        });
        FirstStringReader again;
        response = exchange(again);
        return resultOf(std::move(response), again, className, method, answerHeaders);
    }
    return resultOf(std::move(response), reader, className, method, answerHeaders);
}

} // namespace orvan
