/*
 * Builds the stock grid page shared by the new-stock and campaign-stock lists. The constructor
 * lays out and configures the grid, and sayfaGosterildi starts a SayfaYukleme load. That load's
 * pool-thread work fetches the packet through the subclass's ListeAlici and fills m_veri, and its
 * completion lays out the columns again. Columns are also laid out on every grid resize, except
 * that the campaign list skips this while its grid is disabled. A double click on a focused row of
 * an enabled grid passes the row's stock number and the page's list kind to stokSatiriniAc.
 */
#include "sunulanstoklarsayfasi.h"

#include "app/anapencerebaglami.h"
#include "app/moneyformat.h"
#include "app/sayfayukleme.h"
#include "app/theme.h"
#include "server/baglan.h"
#include "server/resultcopy.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "stoksatiriacici.h"
#include "widgets/grid.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace orvan {

namespace {

// Screens wider than this get proportional column widths in kolonlariDuzenle; a screen of exactly
// 1152 pixels or narrower gets best-fit.
constexpr int genisEkranSiniri = 1152;

// Every list kind except KampanyaliStoklar maps to the new-stocks page; this is the page key
// handed to the loader.
Sayfa sayfaOf(StokListesiTuru tur)
{
    return tur == StokListesiTuru::KampanyaliStoklar ? Sayfa::KampanyaliStoklar
                                                      : Sayfa::YeniStoklar;
}

// The same mapping for the row source that stokSatiriniAc uses to pick which opener to run.
SatirKaynagi kaynakOf(StokListesiTuru tur)
{
    return tur == StokListesiTuru::KampanyaliStoklar ? SatirKaynagi::KampanyaliStoklar
                                                      : SatirKaynagi::YeniStoklar;
}

} // namespace

SunulanStoklarSayfasi::SunulanStoklarSayfasi(AnaPencereBaglami *baglam, StokListesiTuru tur,
                                             const QString &baslikAdi, ListeAlici listeAlici,
                                             QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_tur(tur)
    , m_baslikAdi(baslikAdi)
    , m_listeAlici(listeAlici)
    , m_grid(new Grid(this))
{
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid);

    m_grid->setColumns(stokListesiKolonlari(tur));
    const bool kampanya = tur == StokListesiTuru::KampanyaliStoklar;
    // The campaign list uses an 11-pixel Arial-family font, the new-stocks list a 13-pixel
    // Tahoma-family one.
    QFont yazi(kampanya ? arialFamily() : tahomaFamily());
    yazi.setPixelSize(kampanya ? 11 : 13);
    m_grid->setGridFont(yazi);
    m_grid->setHeaderHeight(40);
    m_grid->setRowHeight(60);
    m_grid->setFilterButtons(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);
    m_grid->setFooterCount(QStringLiteral("OEM1"));
    // The page filters the grid's own events so that a resize lays out the columns again (see
    // eventFilter).
    m_grid->installEventFilter(this);
    // Rows are keyed by STOK_STOKNO, the field the double click reads and the openers locate on.
    m_grid->setKeyField(QStringLiteral("STOK_STOKNO"));
    connect(m_grid, &Grid::rowDoubleClicked, this, &SunulanStoklarSayfasi::ciftTiklama);

    // Falls back to the primary screen while the page has no screen of its own, and gives 0 when
    // there is no screen at all, which selects best-fit.
    ekranGenisligi = [this] {
        const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
        return ekran ? ekran->geometry().width() : 0;
    };
    // The loader gets the grid and the address of m_veri, so it writes into the page's own
    // dataset.
    m_yukleme = new SayfaYukleme(baglam, sayfaOf(tur), m_grid, &m_veri, this);
}

SunulanStoklarSayfasi::~SunulanStoklarSayfasi() = default;

void SunulanStoklarSayfasi::sayfaGosterildi()
{
    // The loader runs on a pool thread: it captures values only, never the page.
    const QString ad = m_baslikAdi;
    // Copying the title and the function pointer keeps the work independent of the page, which may
    // be destroyed while the load runs.
    const ListeAlici listeAlici = m_listeAlici;
    m_yukleme->baslat(
        [ad, listeAlici](ServerConnection &klon, const TSonucBilgisi &oturum, DataSet &hedef,
                         QString &baslik) {
            // A failed connect returns true before hedef or baslik is touched.
            if (!Baglan(klon, false))
                return true;
            // An error of the call itself is left to the background runner,
            // which reports it after the completion.
            const QByteArray paket = listeAlici(klon, oturum);
            // The packet fills the target dataset first, then FloatBicimle is applied, and only
            // after that is the record count taken for the caption.
            assignDataPacket(paket, hedef);
            FloatBicimle(hedef);
            // Example: 37 rows with the title "Yeni Stoklar" give the caption "37=Yeni Stoklar".
            baslik = QString::number(hedef.recordCount()) + QLatin1Char('=') + ad;
            return false;
        },
        [this](bool, bool) { kolonlariDuzenle(); });
}

void SunulanStoklarSayfasi::rolDuzeniUygula(int musteriTipi)
{
    // Which columns each role sees is decided by rolKolonlariniUygula for this page's list kind.
    rolKolonlariniUygula(*m_grid, m_tur, musteriTipi);
}

void SunulanStoklarSayfasi::kolonlariDuzenle()
{
    m_grid->beginBatch();
    // Example: a 1280-pixel screen spreads proportional widths over the grid's current width; a
    // 1024-pixel screen fits every column to its content.
    if (ekranGenisligi() > genisEkranSiniri)
        m_grid->applyProportionalWidths(m_grid->width());
    else
        m_grid->bestFit();
    m_grid->endBatch();
}

bool SunulanStoklarSayfasi::eventFilter(QObject *nesne, QEvent *olay)
{
    // The campaign list lays out only while its grid is enabled (not loading).
    if (nesne == m_grid && olay->type() == QEvent::Resize
        && (m_tur != StokListesiTuru::KampanyaliStoklar || m_grid->isEnabled())) {
        kolonlariDuzenle();
    }
    // The event is never consumed here; it always goes on to the base filter.
    return QWidget::eventFilter(nesne, olay);
}

void SunulanStoklarSayfasi::ciftTiklama()
{
    // The double click does nothing while the grid is disabled (loading) or while no record has
    // focus.
    if (!m_grid->isEnabled() || m_grid->focusedRecord() < 0)
        return;
    const QVariant stokno = m_grid->focusedValue(QStringLiteral("STOK_STOKNO"));
    // A row without a valid STOK_STOKNO value opens nothing.
    if (stokno.isValid())
        stokSatiriniAc(*m_baglam, m_veri, kaynakOf(m_tur), stokno.toInt());
}

} // namespace orvan
