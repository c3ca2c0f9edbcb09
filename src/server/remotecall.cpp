#include "remotecall.h"

#include "marshal.h"
#include "resultlist.h"
#include "servererror.h"

#include <QJsonObject>

namespace orvan {

QByteArray remoteMethodPath(const ServerConnection &connection, const char *className,
                            const char *method)
{
    return connection.restPath() + className + "/%22" + method + "%22/";
}

ResultList callRemote(ServerConnection &connection, const char *className, const char *method,
                      const QByteArray &arguments, bool firstIsString,
                      const HttpHeaders &requestHeaders, HttpHeaders *answerHeaders)
{
    const QByteArray body = "{\"_parameters\":[" + arguments + "]}";
    FirstStringReader reader;
    HttpResponse response = connection.post(remoteMethodPath(connection, className, method),
                                            body, firstIsString ? &reader : nullptr,
                                            requestHeaders);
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

} // namespace orvan
