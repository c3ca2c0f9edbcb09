#include "sales/carisecimi.h"

#include "app/anapencerebaglami.h"
#include "sales/seccari.h"
#include "server/dataset/dataset.h"
#include "widgets/grid.h"

#include <QLineEdit>

namespace orvan {

bool cariSecimiGoster(QWidget *sahip, ServerConnection &bag, TSonucBilgisi &bilgim,
                      const BakiyeGosterici &bakiyeGosterici)
{
    Tseccari pencere(bag, bilgim, sahip);
    pencere.bakiyeleriGosterIslemi = bakiyeGosterici;
    pencere.SepetSayisiYaz();
    pencere.TusSonuclari();
    return pencere.exec() == QDialog::Accepted;
}

void BaskaCariSec(AnaPencereBaglami &ana, const BaskaCariSecAdimlari &adimlar)
{
    if (adimlar.secimPenceresi)
        adimlar.secimPenceresi();
    if (adimlar.basligiYenile)
        adimlar.basligiYenile();
    ana.sepetYukle();
    if (adimlar.stokListesiniBosalt)
        adimlar.stokListesiniBosalt();
    ana.sayfaBasligiYaz(Sayfa::StokListesi, QStringLiteral("0=Stok Listesi"));
    ana.sayfaGoster(Sayfa::StokListesi);
    if (QLineEdit *kutu = ana.aramaKutusu()) {
        kutu->selectAll();
        kutu->setFocus();
    }
}

void acikListeyiBosalt(Grid &grid, DataSet &liste)
{
    if (!liste.isActive())
        return;
    grid.beginBatch();
    liste.clearRecords();
    grid.endBatch();
}

} // namespace orvan
