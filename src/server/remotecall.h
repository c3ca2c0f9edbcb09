#pragma once

// One server-method call on an open connection:
//   POST <rest path><class>/%22<method>%22/  {"_parameters":[<arguments>]}
// answered by {"result":[...]} on success or a non-200 status with
// {"error":"<text>"}.

#include "resultlist.h"
#include "serverconnection.h"

#include <QByteArray>
#include <QList>

namespace orvan {

// arguments: the JSON texts of the in-arguments, already joined by commas.
// Returns the JSON text of each value of the result list (see resultlist.h). Raises a Server
// ServerError carrying the server's text (and status) for an error answer, a Protocol one for an
// answer that is not {"result":[...]}, a Transport one when the exchange fails.
// With firstIsString, a first value that is a string is decoded while the answer
// arrives and handed over decoded (ResultList::firstIsDecoded).
// requestHeaders go out with the request; answerHeaders (when given) receives the
// answer's header fields, for an error answer too, before the error is raised.
//
// Credentials (the connection's SessionCredentials): the login, BuyukGetir, is
// sent with the typed name and password and keeps the token of its answer (a
// token that is no valid token text is a Protocol error); every other call is
// sent with the token. A call the server refuses with 401 logs in again once
// with the login held since the user typed it and is repeated; a second 401 is
// the call's Server error.
ResultList callRemote(ServerConnection &connection, const char *className, const char *method,
                      const QByteArray &arguments, bool firstIsString = false,
                      const HttpHeaders &requestHeaders = {},
                      HttpHeaders *answerHeaders = nullptr);

// The request path of a method, e.g. /datasnap/rest/TServerMethods1/%22KargoVer%22/
QByteArray remoteMethodPath(const ServerConnection &connection, const char *className,
                            const char *method);

} // namespace orvan
