/*
 * Holds one page's load state: m_calisiyor marks a load in flight, the waiting pair keeps the
 * newest request, and the shared YuklemeDurumu carries the clone, the session copy, the fresh rows
 * and the outcome from the pool thread to the completion.
 */
#include "sayfayukleme.h"

#include "anapencerebaglami.h"
#include "mesajkutusu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/serverconnection.h"
#include "widgets/grid.h"

#include <QPointer>

#include <memory>

namespace orvan {

namespace {

// What the work and the completion of one load share.
struct YuklemeDurumu
{
    std::unique_ptr<ServerConnection> klon;
    TSonucBilgisi oturum;
    DataSet hedef;
    QString baslik;
    bool hata = false;
    // Stays false when the loader does not return, so neither its rows nor its caption are taken.
    bool bitti = false;     // the loader returned (no error escaped it)
};

} // namespace

SayfaYukleme::SayfaYukleme(AnaPencereBaglami *baglam, Sayfa sayfa, Grid *grid, DataSet *veri,
                           QObject *parent)
    : QObject(parent)
    , m_baglam(baglam)
    , m_sayfa(sayfa)
    , m_grid(grid)
    , m_veri(veri)
{
}

void SayfaYukleme::baslat(Yukleyici yukleyici, Bitis bitis)
{
    // A request that arrives mid-load overwrites any earlier waiting one, so only the newest runs
    // next.
    if (m_calisiyor) {
        m_bekleyenYukleyici = std::move(yukleyici);
        m_bekleyenBitis = std::move(bitis);
        return;
    }
    m_calisiyor = true;

    auto durum = std::make_shared<YuklemeDurumu>();
    // Taken here on the UI thread so that the pool thread never reads the main connection or the
    // session record.
    durum->klon = m_baglam->bagc().clone();
    durum->oturum.Kopyala(m_baglam->sbilgi());

    m_baglam->mesgulGoster(m_sayfa, true);
    m_grid->setEnabled(false);
    m_grid->detach();

    QPointer<SayfaYukleme> self(this);
    Async([durum, yukleyici] {
        durum->hata = yukleyici(*durum->klon, durum->oturum, durum->hedef, durum->baslik);
        durum->klon->close();
        durum->bitti = true;
    })->Await([self, durum, bitis] {
        if (!self)
            return;
        // Rows loaded for the previous customer are dropped, and so are the rows
        // the page still holds of that customer; nothing of it is shown.
        const bool eskiCari =
            durum->oturum.CARINO() != self->m_baglam->sbilgi().CARINO();
        if (eskiCari) {
            if (self->m_veri->isActive())
                self->m_veri->clearRecords();
            // Cleared so that a stale customer's failure shows no message.
            durum->hata = false;
        }
        // Loader done, no failure and same customer gives true, and the rows are replaced; after a
        // failure the page keeps its old rows.
        const bool yuklendi = durum->bitti && !durum->hata && !eskiCari;
        if (yuklendi)
            self->m_veri->assignFrom(std::move(durum->hedef));
        if (durum->bitti && !eskiCari && !durum->baslik.isEmpty())
            self->m_baglam->sayfaBasligiYaz(self->m_sayfa, durum->baslik);
        self->m_grid->attach(self->m_veri);
        self->m_grid->setEnabled(true);
        if (bitis)
            bitis(durum->hata, yuklendi);
        self->tamamla(durum->hata, yuklendi);
    });
}

void SayfaYukleme::tamamla(bool hata, bool yuklendi)
{
    Q_UNUSED(yuklendi)
    m_baglam->mesgulGoster(m_sayfa, false);
    m_calisiyor = false;
    if (hata) {
        MesajKutusu(baglantiKurulamiyorMesaji(), MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    }
    emit bitti(hata);
    // m_calisiyor is already false, so baslat runs the waiting request instead of queueing it
    // again; the members are nulled explicitly because a moved-from std::function is left
    // unspecified.
    if (m_bekleyenYukleyici) {
        Yukleyici yukleyici = std::move(m_bekleyenYukleyici);
        Bitis bitis = std::move(m_bekleyenBitis);
        m_bekleyenYukleyici = nullptr;
        m_bekleyenBitis = nullptr;
        baslat(std::move(yukleyici), std::move(bitis));
    }
}

} // namespace orvan
