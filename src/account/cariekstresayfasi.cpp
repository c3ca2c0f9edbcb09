/*
 * Shows one customer's account statement as a page. The grid, its columns and its menu are set up
 * once. Each time the page is shown, the page loader fetches the statement on a pool thread and
 * runs the running-balance pass on it. The grid is then fitted to the width. A double click or the
 * menu entry reads TURADI and IDNO of the focused row and opens the matching document window
 * through the main-window context. BAKIYE is a running total, so the row order the server sends
 * must be kept.
 */
#include "account/cariekstresayfasi.h"

#include "account/ayrintifatura.h"
#include "account/ayrintitahsilat.h"
#include "account/ekstrekurallari.h"
#include "account/hesapcagrilari.h"
#include "app/anapencerebaglami.h"
#include "app/moneyformat.h"
#include "app/sayfayukleme.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"

#include <QMenu>
#include <QVBoxLayout>

namespace orvan {

namespace {

QVector<GridColumn> ekstreKolonlari()
{
    // Every column is a text column of width 0 with its own alignment. A hidden column is also not
    // offered, so CARINO and IDNO stay out of view while IDNO can still be read for the focused
    // row.
    auto kolon = [](const char *alan, const QString &baslik, Qt::Alignment hiza,
                    GridShown gorunum = GridShown::Yes) {
        GridColumn k = GridColumn::text(QString::fromLatin1(alan), baslik, 0, gorunum);
        k.alignment = hiza;
        if (gorunum == GridShown::No)
            k.offered = false;
        return k;
    };
    const Qt::Alignment sol = Qt::AlignLeft;
    // The money columns BORC, ALACAK and BAKIYE are right-aligned. D holds the one-letter side
    // mark and is centred.
    const Qt::Alignment sag = Qt::AlignRight;
    return {
        kolon("CARINO", QString(), sol, GridShown::No),
        kolon("TARIH", QStringLiteral("Tarih"), sol),
        kolon("TURADI", QStringLiteral("Tür Adı"), sol),
        kolon("EVRAK", QStringLiteral("Evrak No"), sol),
        kolon("BORC", QStringLiteral("Borç"), sag),
        kolon("ALACAK", QStringLiteral("Alacak"), sag),
        kolon("KUR", QStringLiteral("Kur"), sol),
        kolon("BAKIYE", QStringLiteral("Bakiye"), sag),
        kolon("D", QString(), Qt::AlignHCenter),
        kolon("IDNO", QString(), sol, GridShown::No),
        kolon("ACIKLAMA", QStringLiteral("Açıklama"), sol),
    };
}

} // namespace

CariEkstreSayfasi::CariEkstreSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_grid(new Grid(this))
{
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid);

    m_grid->setColumns(ekstreKolonlari());
    m_grid->setSelectionColors(Grid::selectedRowColor(), Qt::black);
    m_grid->setRowIndicator(true);
    // Sorting would break the statement: each BAKIYE is the sum of all rows above it, so a
    // re-ordered grid would show balances that do not add up down the page.
    m_grid->setSortingEnabled(false);   // the rows stay in the server's order
    m_grid->setIncrementalSearch(true);
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setFilterButtons(true);
    m_grid->setFooterVisible(true);
    // The footer sums BORC and ALACAK only. BAKIYE is not summed, since adding running totals
    // gives no meaningful figure.
    m_grid->setFooterSums({QStringLiteral("BORC"), QStringLiteral("ALACAK")});

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Hareket İncele"), this, &CariEkstreSayfasi::H1Click);
    m_grid->setContextMenu(m_menu);
    connect(m_grid, &Grid::rowDoubleClicked, this, &CariEkstreSayfasi::H1Click);
    // The statement spreads over the page: its descriptions take the free width.
    connect(m_grid, &Grid::widthChanged, this, [this] { m_grid->bestFit(); });

    // The loader is given the grid and m_veri, so the rows land in this page's dataset and the
    // grid shows them.
    m_yukleme = new SayfaYukleme(baglam, Sayfa::CariEkstre, m_grid, &m_veri, this);
}

CariEkstreSayfasi::~CariEkstreSayfasi() = default;

void CariEkstreSayfasi::sayfaGosterildi()
{
    // EkstreAl on a pool thread; the balance pass and the money format run on the
    // fresh rows before the grid shows them again.
    m_yukleme->baslat(
        [](ServerConnection &klon, const TSonucBilgisi &oturum, DataSet &hedef, QString &) {
            // CARINO is read from the session copy the loader passes in. It is captured by value,
            // so the remote call does not touch the page's own objects from the pool thread.
            const int carino = oturum.CARINO();
            if (arkaPlandaTabloYukle(
                    klon, [carino](TServerMethods1Client &proxy) {
                        return proxy.CariEkstreVer(carino);
                    },
                    hedef))
                return true;
            // This step is reached only after a successful load, because the loader returns true
            // on any failure and the pass is then skipped. False tells the loader the rows are
            // good.
            EkstreBakiyeHesapla(hedef);
            return false;
        },
        [this](bool hata, bool yuklendi) {
            // The pass, the money format and a redraw run on m_veri as it stands only when hata is
            // set and yuklendi is clear. bestFit runs in every case.
            if (hata && !yuklendi) {
                // The balance pass runs over whatever the statement holds.
                EkstreBakiyeHesapla(m_veri);
                FloatBicimle(m_veri);
                m_grid->refresh();
            }
            m_grid->bestFit();
        });
}

void CariEkstreSayfasi::H1Click()
{
    // A disabled grid or a grid with no focused row opens nothing.
    if (!m_grid->isEnabled() || m_grid->focusedRecord() < 0)
        return;
    const QString turAdi = m_grid->focusedValue(QStringLiteral("TURADI")).toString();
    const int idno = m_grid->focusedValue(QStringLiteral("IDNO")).toInt();
    switch (HareketTuru(turAdi)) {
    case HareketFatura:
        FaturaAc(*m_baglam, idno);
        break;
    case HareketTahsilat:
        TahsilatAc(*m_baglam, idno);
        break;
    // Every other kind of row has no document window, so the click is ignored.
    default:
        break;
    }
}

} // namespace orvan
