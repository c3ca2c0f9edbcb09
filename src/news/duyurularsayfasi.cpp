/*
 * Fills the announcements tab from the server in the background. yukle clones the connection, runs
 * DuyuruAl on the clone through Async and, in the Await completion, replaces the grid's rows only
 * when the list arrived. The page's busy state and the grid's batch bracket the whole load.
 * m_yukleniyor and m_tekrar fold repeated showings during a load into one more load after it. A
 * double click hands the focused row's hidden "arama" value to atlamaUygula.
 */
#include "duyurularsayfasi.h"

#include "atlamakurali.h"

#include "app/anapencerebaglami.h"
#include "app/hexpicture.h"
#include "app/mesajkutusu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/servermethods.h"
#include "widgets/grid.h"
#include "widgets/griddelegate.h"

#include <QPointer>
#include <QVBoxLayout>

#include <vector>

namespace orvan {

namespace {

struct DuyuruSatiri
{
    // The decoded picture bytes; empty when the server sent no picture.
    QByteArray resim;
    bool resimBozuk = false;
    QString baslik;
    QString arama;
};

// What the work and the completion of one load share.
struct DuyuruYuklemesi
{
    // Owned by the load, so the work uses only its own connection and never the page's.
    std::unique_ptr<ServerConnection> klon;
    std::vector<DuyuruSatiri> satirlar;
    bool hata = false;     // no connection
    bool alindi = false;   // the list arrived (a failing call leaves the rows alone)
};

// `DuyuruAl`: true when the connection could not be made.
bool DuyuruAl(DuyuruYuklemesi &y)
{
    if (!Baglan(*y.klon, false))
        return true;
    BaglantiKapatici kapatici(*y.klon);
    TServerMethods1Client proxy(*y.klon);
    const TAcilisEkranlariki *liste = proxy.AcilisEkranlarVer2();
    // A null list still counts as arrived, so the grid is emptied; only a failed connection keeps
    // the old rows.
    if (liste) {
        for (const auto &ekran : liste->Ekranlar()) {
            DuyuruSatiri satir;
            if (!ekran->Resim().isEmpty()) {
                bool tamam = true;
                // A picture that fails to decode only flags its row for the report after the load;
                // the row is still added.
                satir.resim = HexResimCoz(ekran->Resim(), &tamam);
                satir.resimBozuk = !tamam;
            }
            satir.baslik = ekran->Baslik();
            satir.arama = ekran->Arama();
            y.satirlar.push_back(std::move(satir));
        }
    }
    y.alindi = true;
    return false;
}

} // namespace

DuyurularSayfasi::DuyurularSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_grid(new Grid(this))
{
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid);

    // The picture is the only visible column; baslik and arama ride along hidden so that a double
    // click can read the jump text.
    GridColumn resim;
    resim.fieldName = QStringLiteral("duyuru");
    resim.kind = GridCellKind::ImageBytes;
    resim.fixedWidth = 605;
    resim.offered = false;
    m_grid->setColumns({resim,
                        GridColumn::text(QStringLiteral("baslik"), QString(), 0, GridShown::No),
                        GridColumn::text(QStringLiteral("arama"), QString(), 0, GridShown::No)});
    m_grid->setUnbound();
    m_grid->setColumnWidth(QStringLiteral("duyuru"), 605);
    m_grid->setHeaderVisible(false);
    m_grid->setRowIndicator(false);
    m_grid->setRowHeight(405);
    m_grid->setPixelScrolling(true);
    m_grid->setSortingEnabled(false);
    m_grid->setFilterButtons(false);
    m_grid->setIncrementalSearch(false);
    m_grid->setFooterVisible(false);

    // The clicked row index is ignored; the jump uses the focused record.
    connect(m_grid, &Grid::rowDoubleClicked, this, [this](int) { duyuruCiftTiklandi(); });
}

void DuyurularSayfasi::sayfaGosterildi()
{
    if (m_yukleniyor) {
        // A showing during a load only sets m_tekrar. The running load starts exactly one more
        // when it completes, however many showings came in between.
        m_tekrar = true;
        return;
    }
    yukle();
}

void DuyurularSayfasi::yukle()
{
    m_yukleniyor = true;
    m_baglam->mesgulGoster(Sayfa::Duyurular, true);
    m_grid->setEnabled(false);
    // The batch opened here is closed in the completion on every path, including a failed
    // connection.
    m_grid->beginBatch();

    auto y = std::make_shared<DuyuruYuklemesi>();
    // The clone is taken here, before the work starts.
    y->klon = m_baglam->bagc().clone();
    QPointer<DuyurularSayfasi> self(this);
    Async([y] {
        y->hata = DuyuruAl(*y);
    })->Await([self, y] {
        // The page may be gone by completion; the shared y keeps the load's data alive for both
        // the work and the completion.
        if (!self)
            return;
        Grid *grid = self->m_grid;
        QStringList bozuklar;
        if (!y->hata && y->alindi) {
            grid->clearUnboundRows();
            // The new rows reuse the old indexes, so without this the grid could show the previous
            // pictures.
            grid->delegate()->clearImageCache();   // pictures are cached by row
            for (const DuyuruSatiri &s : y->satirlar) {
                grid->appendUnboundRow({s.resim, s.baslik, s.arama});
                if (s.resimBozuk)
                    bozuklar << s.baslik;
            }
        }
        grid->endBatch();
        grid->setEnabled(true);
        self->m_baglam->mesgulGoster(Sayfa::Duyurular, false);
        self->m_yukleniyor = false;
        if (y->hata) {
            MesajKutusu(baglantiKurulamiyorMesaji(), MesajTipi::Hata, DugmeTamam, 0,
                        DugmeTamam);
        }
        // A picture that is not hexadecimal text is reported; its row stays
        // without a picture and the announcements after it are still shown.
        if (!bozuklar.isEmpty()) {
            reportGeneralError(QStringLiteral("Duyuru resmi okunamadı (geçersiz onaltılık "
                                              "metin): ")
                               + bozuklar.join(QStringLiteral(", ")));
        }
        emit self->yuklemeBitti(y->hata);
        // self is tested again because a receiver of the signal may have destroyed the page.
        if (self && self->m_tekrar) {
            self->m_tekrar = false;
            self->yukle();
        }
    });
}

void DuyurularSayfasi::duyuruCiftTiklandi()
{
    // Without a focused row, for example in an empty list, nothing happens.
    if (m_grid->focusedRecord() < 0)
        return;
    atlamaUygula(*m_baglam, m_grid->focusedValue(QStringLiteral("arama")).toString(),
                 sayfaAcikMi);
}

} // namespace orvan
