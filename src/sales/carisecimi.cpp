/*
 * cariSecimiGoster prepares and runs the selection dialog. BaskaCariSec surrounds it with
 * main-window steps, comparing the session's customer number before and after to decide which
 * steps run. Each step is an optional callback and is skipped when empty.
 */
#include "sales/carisecimi.h"

#include "app/anapencerebaglami.h"
#include "server/sonucbilgisi.h"
#include "sales/seccari.h"
#include "server/dataset/dataset.h"
#include "widgets/grid.h"

#include <QLineEdit>

namespace orvan {

bool cariSecimiGoster(QWidget *sahip, ServerConnection &bag, TSonucBilgisi &bilgim,
                      const BakiyeGosterici &bakiyeGosterici)
{
    Tseccari pencere(bag, bilgim, sahip);
    // Set before exec so the context menu has it from the first moment.
    pencere.bakiyeleriGosterIslemi = bakiyeGosterici;
    pencere.SepetSayisiYaz();
    pencere.TusSonuclari();
    return pencere.exec() == QDialog::Accepted;
}

void BaskaCariSec(AnaPencereBaglami &ana, const BaskaCariSecAdimlari &adimlar)
{
    // Read before the window opens; only the number is compared, so choosing the same customer
    // again counts as no change.
    const int oncekiCari = ana.sbilgi().CARINO();
    if (adimlar.secimPenceresi)
        adimlar.secimPenceresi();
    const bool cariDegisti = ana.sbilgi().CARINO() != oncekiCari;
    // Runs before sepetYukle, so nothing of the previous customer is left on screen if the new
    // load fails.
    if (cariDegisti && adimlar.cariGorunumleriniBosalt)
        adimlar.cariGorunumleriniBosalt();
    if (cariDegisti && adimlar.sepetNotunuTemizle)
        adimlar.sepetNotunuTemizle();
    if (adimlar.basligiYenile)
        adimlar.basligiYenile();
    // The basket is reloaded on every call, whether or not the customer changed.
    ana.sepetYukle();
    if (adimlar.stokListesiniBosalt)
        adimlar.stokListesiniBosalt();
    ana.sayfaBasligiYaz(Sayfa::StokListesi, QStringLiteral("0=Stok Listesi"));
    ana.sayfaGoster(Sayfa::StokListesi);
    if (QLineEdit *kutu = ana.aramaKutusu()) {
        kutu->selectAll();
        kutu->setFocus();
    }
    if (cariDegisti && adimlar.rozetleriYenile)
        adimlar.rozetleriYenile();
}

void acikListeyiBosalt(Grid &grid, DataSet &liste)
{
    // A closed list is left as it is, and the grid is not touched.
    if (!liste.isActive())
        return;
    grid.beginBatch();
    liste.clearRecords();
    grid.endBatch();
}

} // namespace orvan
