#include "sales/raporac.h"

#include "app/documentsfolder.h"
#include "app/pdfbelgesi.h"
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

    bag.open();
    bool yazildi = false;
    {
        BaglantiKapatici kapat(bag);
        const QDate ikinci = istek.ikiTarih ? tarih2 : tarih1;
        QByteArray veri;
        qint64 boy = 0;
        try {
            raporGetir(bag, istek.raporno, bilgi.Sirano(), istek.carino, istek.saticiadi,
                       raporTarihi(tarih1), raporTarihi(ikinci), veri, boy);
            yazildi = pdfBelgesiniKaydet(yol, veri, boy);
        } catch (const std::exception &) {
            // A report that does not arrive is simply not there: no message.
        }
    }
    // Only the document of this request is opened: an older file that could not be
    // replaced may be another customer's report under the same name.
    if (yazildi)
        pdfBelgesiniAc(yol, sahip);
}

} // namespace orvan
