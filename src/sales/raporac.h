#pragma once

// RaporAc: fetches one PDF report from the server, saves it in the user's
// Documents folder as "rapor" + (report number + customer number) + ".pdf" and
// opens it.

#include <QDate>
#include <QString>

class QWidget;

namespace orvan {

class ServerConnection;
class TSonucBilgisi;
struct RaporIstegi;

// 1. deletes an old file of that name;
// 2. opens a clone of bag with a single attempt (a failure raises ServerError to
//    the caller: nothing is fetched and nothing opened); steps 2 to 4 run on a
//    pool thread while sahip's window shows it is busy;
// 3. calls RaporGetir with the request, the session's Sirano and the dates at
//    midnight (with one date, tarih1 goes into both date arguments); errors of
//    the call are dropped silently;
// 4. saves the document only when its size is above 0 and the bytes that arrived
//    match it; closes the clone;
// 5. opens the document when it was written by this request (the desktop's
//    viewer, or the client's own viewer over sahip); an older file that could
//    not be replaced is not shown in its place.
void RaporAc(ServerConnection &bag, const TSonucBilgisi &bilgi, const RaporIstegi &istek,
             const QDate &tarih1, const QDate &tarih2, QWidget *sahip);

} // namespace orvan
