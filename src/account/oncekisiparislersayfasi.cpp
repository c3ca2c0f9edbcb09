/*
 * A page listing the customer's earlier orders. The grid and menu are built once. Each time the
 * page is shown, the list is fetched through the page loader on a pool thread, with the session's
 * CARINO. Once the load has finished, the columns are fitted again. The menu opens the focused
 * order's details, the balance-orders window or the all-orders window. Each of these runs on the
 * main-window context's connection and session.
 */
#include "account/oncekisiparislersayfasi.h"

#include "account/ayrintisiparis.h"
#include "account/bakiyesiparisler.h"
#include "account/hesapcagrilari.h"
#include "account/tumsiparisler.h"
#include "app/anapencerebaglami.h"
#include "app/sayfayukleme.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"

#include <QMenu>
#include <QVBoxLayout>

namespace orvan {

namespace {

QVector<GridColumn> oncekiKolonlari()
{
    const GridShown Evet = GridShown::Yes;
    const GridShown Kullanici = GridShown::User;
    const GridShown Hayir = GridShown::No;
    // Each column is text of width 0 in one of three visibility modes. A hidden column is also not
    // offered, so the key and rate columns never come into view.
    auto kolon = [](const char *alan, const QString &baslik, GridShown gorunum) {
        GridColumn k = GridColumn::text(QString::fromLatin1(alan), baslik, 0, gorunum);
        if (gorunum == GridShown::No)
            k.offered = false;
        return k;
    };
    // The two note columns are made to wrap, because yuklemeBitti gives them a fixed width of 200
    // and longer notes must go onto more lines.
    GridColumn verenNotu = kolon("VERENINNOTU", QStringLiteral("Verenin Notu"), Evet);
    verenNotu.wordWrap = true;
    GridColumn alanNotu = kolon("ALANNOTU", QStringLiteral("Alanın Notu"), Evet);
    alanNotu.wordWrap = true;
    return {
        kolon("CARINO", QString(), Hayir),
        kolon("IDNO", QStringLiteral("Sipariş No"), Evet),
        kolon("TARIH", QStringLiteral("Tarih"), Evet),
        kolon("KUR", QStringLiteral("Kur"), Hayir),
        kolon("KURTL", QStringLiteral("Kur TL"), Hayir),
        kolon("VERENIDNO", QString(), Hayir),
        kolon("KARGO", QStringLiteral("Kargo Türü"), Evet),
        kolon("TESLIM", QStringLiteral("Teslim"), Evet),
        kolon("VEREN", QStringLiteral("Veren"), Evet),
        kolon("CARIKOD", QStringLiteral("Cari Kod"), Kullanici),
        kolon("CARIADI", QStringLiteral("Cari Adı"), Kullanici),
        kolon("VERGI", QStringLiteral("Vergi Tutarı"), Evet),
        kolon("NETTUTAR", QStringLiteral("Net Tutar"), Evet),
        kolon("TUTAR", QStringLiteral("Tutar"), Evet),
        kolon("DURUM", QStringLiteral("Durum"), Evet),
        kolon("KARGOADI", QStringLiteral("Kargo Adı"), Evet),
        verenNotu,
        alanNotu,
    };
}

} // namespace

OncekiSiparislerSayfasi::OncekiSiparislerSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_grid(new Grid(this))
{
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid);

    m_grid->setColumns(oncekiKolonlari());
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setGridLineColor(Qt::white);
    m_grid->setRowIndicator(true);
    m_grid->setFilterButtons(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Siparişi İncele"), this,
                      &OncekiSiparislerSayfasi::S1Click);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Sipariş Bakiyeleriniz"), this,
                      &OncekiSiparislerSayfasi::SipariBakiyeleriniz1Click);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Tüm Siparişler"), this, &OncekiSiparislerSayfasi::T1Click);
    m_grid->setContextMenu(m_menu);
    // IDNO, the order number, is the grid's key field.
    m_grid->setKeyField(QStringLiteral("IDNO"));
    connect(m_grid, &Grid::rowDoubleClicked, this, &OncekiSiparislerSayfasi::S1Click);

    m_yukleme = new SayfaYukleme(baglam, Sayfa::OncekiSiparisler, m_grid, &m_veri, this);
}

OncekiSiparislerSayfasi::~OncekiSiparislerSayfasi() = default;

void OncekiSiparislerSayfasi::sayfaGosterildi()
{
    // OncekiSiparisleriAl, on a pool thread with its own clone and session copy.
    m_yukleme->baslat(
        [](ServerConnection &klon, const TSonucBilgisi &oturum, DataSet &hedef, QString &) {
            const int carino = oturum.CARINO();
            // The loader's answer is passed through unchanged, so any failure to connect or call
            // reaches the page's load as true.
            return arkaPlandaTabloYukle(
                klon, [carino](TServerMethods1Client &proxy) {
                    return proxy.OncekiSiparisler(carino);
                },
                hedef);
        },
        [this](bool, bool) { yuklemeBitti(); });
}

void OncekiSiparislerSayfasi::yuklemeBitti()
{
    // The fit and the two widths are made inside one batch. The widths are set after bestFit, so
    // they win over whatever the fit chose for the note columns.
    m_grid->beginBatch();
    m_grid->bestFit();
    m_grid->setColumnWidth(QStringLiteral("VERENINNOTU"), 200);
    m_grid->setColumnWidth(QStringLiteral("ALANNOTU"), 200);
    m_grid->endBatch();
}

void OncekiSiparislerSayfasi::S1Click()
{
    // A disabled grid or a grid with no focused row opens nothing.
    if (!m_grid->isEnabled() || m_grid->focusedRecord() < 0)
        return;
    const QVariant idno = m_grid->focusedValue(QStringLiteral("IDNO"));
    // A row without a valid IDNO opens nothing.
    if (!idno.isValid())
        return;
    // The details window is opened on the main connection and the session's CARINO, not on the
    // page's clone.
    siparisAyrintisiniAc(m_baglam->pencere(), m_baglam->bagc(), m_baglam->sbilgi().CARINO(),
                         idno.toInt());
}

void OncekiSiparislerSayfasi::SipariBakiyeleriniz1Click()
{
    BakiyeSiparisleriAc(*m_baglam);
}

void OncekiSiparislerSayfasi::T1Click()
{
    // Opens the all-orders window on the main-window context with 0 as its second argument.
    TumSiparislerAc(*m_baglam, 0);
}

} // namespace orvan
