#pragma once

// The remote calls of the salesperson's windows. Each opens the window's own
// connection, makes one call on a proxy of its own with a fresh copy of the
// session record, copies the result out and closes the connection again, also
// when the call fails. Errors (ServerError) reach the caller, which hands them to
// the application's general error report unless it says otherwise.

#include <QByteArray>
#include <QString>

namespace orvan {

class DataSet;
class ServerConnection;
class TSonucBilgisi;
class TTusSonuclari;

// The customer selection opens its connection with a single attempt.
int sepetSayisiAl(ServerConnection &bag, const TSonucBilgisi &bilgi);
void tusSonuclariAl(ServerConnection &bag, const TSonucBilgisi &bilgi, TTusSonuclari &hedef);
// CariAra with the search text; the rows replace hedef (kept on an error).
void cariAraAl(ServerConnection &bag, const TSonucBilgisi &bilgi, const QString &aranan,
               DataSet &hedef);
// CariSepetVer with the list code 1 to 7; the rows replace hedef.
void cariSepetAl(ServerConnection &bag, const TSonucBilgisi &bilgi, int n, DataSet &hedef);

// RaporGetir on the open connection: the document's bytes, when the length that
// arrived is the size the server announced, go into veri; the announced size goes
// into boy. Call errors reach the caller.
void raporGetir(ServerConnection &bag, int raporno, int idno, int carino,
                const QString &saticiadi, double tarih1, double tarih2, QByteArray &veri,
                qint64 &boy);

// The tabular reports of the report window.
enum class RaporTablosu {
    AlinanSiparisler,      // RaporAlinanSiparisler
    EnCokSatilanStoklar    // RaporEnCokSatilanStoklar
};
// Closes the connection, opens it with Baglan without message (false when that
// fails) and fetches the report for the two dates; the rows replace hedef.
bool raporTablosuAl(ServerConnection &bag, const TSonucBilgisi &bilgi, RaporTablosu tur,
                    double tarih1, double tarih2, DataSet &hedef);

} // namespace orvan
