#include "sales/raporac.h"

#include "app/documentsfolder.h"
#include "app/pdfbelgesi.h"
#include "app/pencereyukleme.h"
#include "sales/raporkurallari.h"
#include "sales/satiscagrilari.h"
#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"

#include <QFile>

#include <exception>

namespace orvan {

void RaporAc(ServerConnection &bag, const TSonucBilgisi &bilgi, const RaporIstegi &istek,
             const QDate &tarih1, const QDate &tarih2, QWidget *sahip)
{
    const QString klasor = BelgelerKlasoru();
    if (klasor.isEmpty())
        return;   // no Documents folder (no home): nowhere to keep the report
    const QString yol = raporDosyaYolu(klasor, istek.raporno, istek.carino);
    QFile::remove(yol);

    // Fetched and saved on a pool thread, on a clone of bag, while the asking
    // window shows it is busy; opened here afterwards.
    const std::shared_ptr<ServerConnection> klon = bag.clone();
    const int sirano = bilgi.Sirano();
    const QDate ikinci = istek.ikiTarih ? tarih2 : tarih1;
    bool yazildi = false;
    if (!arkaPlandaYukle(sahip, [&] {
            klon->open();
            BaglantiKapatici kapat(*klon);
            QByteArray veri;
            qint64 boy = 0;
            try {
                raporGetir(*klon, istek.raporno, sirano, istek.carino, istek.saticiadi,
                           raporTarihi(tarih1), raporTarihi(ikinci), veri, boy);
                yazildi = pdfBelgesiniKaydet(yol, veri, boy);
            } catch (const std::exception &) {
                // A report that does not arrive is simply not there: no message.
            }
        }))
        return;
    // Only the document of this request is opened: an older file that could not be
    // replaced may be another customer's report under the same name.
    if (yazildi)
        pdfBelgesiniAc(yol, sahip);
}

} // namespace orvan
