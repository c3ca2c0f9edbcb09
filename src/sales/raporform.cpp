/*
 * The reports window has two tabs, each a grid bound to a DataSet member. Göster loads the current
 * tab's table for the two dates on a background thread into a local DataSet. On success it moves
 * that data into the member inside a batch on the grid. The window owns its connection, a clone
 * made by raporlariGoster, and each load clones it again and copies the session record with
 * kopyasi, so the background work uses neither the window's connection nor its record. The grids
 * are detached in the destructor.
 */
#include "sales/raporform.h"

#include "app/moneyformat.h"
#include "app/pencereyukleme.h"
#include "app/theme.h"
#include "sales/raporkurallari.h"
#include "sales/satiscagrilari.h"
#include "server/await.h"
#include "server/servererror.h"
#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvan {

namespace {

QVector<GridColumn> siparisKolonlari()
{
    // Headers are the field names; the shown columns in the order of the report.
    QVector<GridColumn> kolonlar;
    for (const char *alan : {"TARIH", "VERGI", "NETTUTAR", "TUTAR", "KARGO", "TESLIM", "VEREN",
                             "CARIKOD", "CARIADI", "DURUM", "KARGOADI"})
        kolonlar.append(GridColumn::text(QLatin1String(alan), QString(), 0));
    // These fields get GridShown::User, while the ones above use the default.
    for (const char *alan : {"SATICIADI", "IDNO", "CARINO", "KUR", "KURTL", "VERENIDNO"})
        kolonlar.append(GridColumn::text(QLatin1String(alan), QString(), 0, GridShown::User));
    return kolonlar;
}

QVector<GridColumn> stokKolonlari()
{
    QVector<GridColumn> kolonlar;
    for (const char *alan : {"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR",
                             "TLVERGI", "TUTAR"})
        kolonlar.append(GridColumn::text(QLatin1String(alan), QString(), 0));
    return kolonlar;
}

Grid *raporGridi(QWidget *sahip, const char *ad)
{
    auto *grid = new Grid(sahip);
    grid->setObjectName(QLatin1String(ad));
    grid->setFooterVisible(true);
    grid->setRowIndicator(true);
    return grid;
}

} // namespace

Traporform::Traporform(std::unique_ptr<ServerConnection> bag, const TSonucBilgisi &sbilgi,
                       QWidget *parent)
    : QDialog(parent)
    , m_bag(std::move(bag))
    , m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    setFont(windowFont());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *ust = new QWidget(this);
    auto *ustDuzen = new QHBoxLayout(ust);
    ustDuzen->setContentsMargins(4, 4, 4, 4);
    const QDate bugun = QDate::currentDate();
    m_tarih1 = new QDateEdit(bugun, ust);
    m_tarih1->setObjectName(QStringLiteral("tarih1"));
    m_tarih2 = new QDateEdit(bugun, ust);
    m_tarih2->setObjectName(QStringLiteral("tarih2"));
    for (QDateEdit *t : {m_tarih1, m_tarih2}) {
        t->setCalendarPopup(true);
        t->setMinimumWidth(150);
    }
    m_button1 = new QPushButton(QStringLiteral("Göster"), ust);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setAutoDefault(false);
    connect(m_button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ustDuzen->addWidget(new QLabel(QStringLiteral("Tarihler"), ust));
    ustDuzen->addWidget(m_tarih1);
    ustDuzen->addWidget(m_tarih2);
    ustDuzen->addWidget(m_button1);
    ustDuzen->addStretch(1);

    m_sayfalar = new QTabWidget(this);
    m_sayfalar->setObjectName(QStringLiteral("PageControl1"));

    m_tabsiparis = new QWidget(m_sayfalar);
    m_tabsiparis->setObjectName(QStringLiteral("tabsiparis"));
    m_siparisGrid = raporGridi(m_tabsiparis, "cxGrid1DBTableView1");
    m_siparisGrid->setColumns(siparisKolonlari());
    // The orders footer sums TUTAR and counts rows on TARIH; rows are grouped by SATICIADI, with
    // TUTAR summed per group.
    m_siparisGrid->setFooterSums({QStringLiteral("TUTAR")});
    m_siparisGrid->setFooterCount(QStringLiteral("TARIH"));
    m_siparisGrid->setGroupBy(QStringLiteral("SATICIADI"), {QStringLiteral("TUTAR")},
                              QStringLiteral("TARIH"));
    // Bound to the member DataSet for the window's lifetime; the destructor undoes it.
    m_siparisGrid->attach(&m_siparis);
    auto *siparisDuzen = new QVBoxLayout(m_tabsiparis);
    siparisDuzen->setContentsMargins(0, 0, 0, 0);
    siparisDuzen->addWidget(m_siparisGrid);
    m_sayfalar->addTab(m_tabsiparis, QStringLiteral("Alınan Siparişler"));

    m_tabstok = new QWidget(m_sayfalar);
    m_tabstok->setObjectName(QStringLiteral("tabstok"));
    m_stokGrid = raporGridi(m_tabstok, "cxGridDBTableView1");
    m_stokGrid->setColumns(stokKolonlari());
    m_stokGrid->setFooterSums({QStringLiteral("MIKTAR"), QStringLiteral("NETTUTAR"),
                               QStringLiteral("TLVERGI"), QStringLiteral("TUTAR")});
    m_stokGrid->attach(&m_stok);
    auto *stokDuzen = new QVBoxLayout(m_tabstok);
    stokDuzen->setContentsMargins(0, 0, 0, 0);
    stokDuzen->addWidget(m_stokGrid);
    m_sayfalar->addTab(m_tabstok, QStringLiteral("Satılan Stoklar"));
    // The orders tab comes first, so Göster loads orders until the user switches tabs.
    m_sayfalar->setCurrentIndex(0);

    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(ust);
    duzen->addWidget(m_sayfalar, 1);
}

Traporform::~Traporform()
{
    // Runs in the destructor body, while m_siparis and m_stok still exist; members are destroyed
    // only after the body.
    m_siparisGrid->detach();
    m_stokGrid->detach();
}

void Traporform::Button1Click()
{
    // Only the current tab is loaded; the other keeps its earlier rows.
    if (m_sayfalar->currentWidget() == m_tabsiparis)
        yukle(true);
    else if (m_sayfalar->currentWidget() == m_tabstok)
        yukle(false);
}

void Traporform::yukle(bool siparisler)
{
    // The call runs on a pool thread, on a clone of the window's connection and a
    // copy of the session record taken here, while the window shows it is busy.
    DataSet yeni;
    // Set inside the worker lambda, which captures by reference; it is read only after
    // arkaPlandaYukle returns.
    bool yuklendi = false;
    const std::shared_ptr<ServerConnection> klon = m_bag->clone();
    const std::shared_ptr<TSonucBilgisi> oturum = m_sbilgi.kopyasi();
    const RaporTablosu tur = siparisler ? RaporTablosu::AlinanSiparisler
                                        : RaporTablosu::EnCokSatilanStoklar;
    // The dates are read here on the GUI thread and passed as values, since the worker must not
    // touch the widgets; they are not checked for order.
    const double tarih1 = raporTarihi(m_tarih1->date());
    const double tarih2 = raporTarihi(m_tarih2->date());
    try {
        if (!arkaPlandaYukle(this, [&] {
                // When arkaPlandaYukle returns false, the method ends with both grids unchanged.
                yuklendi = raporTablosuAl(*klon, *oturum, tur, tarih1, tarih2, yeni);
            }))
            return;
    } catch (const std::exception &e) {
        // An exception is reported with errorText, and the grid keeps its old rows.
        reportGeneralError(errorText(e));
        return;
    }
    if (!yuklendi)
        return;   // the server cannot be reached: the grid stays as it was, silently
    Grid *grid = siparisler ? m_siparisGrid : m_stokGrid;
    DataSet &hedef = siparisler ? m_siparis : m_stok;
    // The swap and the number formatting of FloatBicimle happen inside one batch on the grid.
    grid->beginBatch();
    hedef.assignFrom(std::move(yeni));
    FloatBicimle(hedef);
    grid->endBatch();
    // Groups start collapsed after every load, which matters for the orders grid grouped by
    // SATICIADI.
    grid->collapseAll();
    // Only the stock grid focuses its first row; an empty result leaves the focus alone.
    if (!siparisler && hedef.recordCount() > 0)
        grid->setFocusedRecord(grid->viewModel()->recordAt(0));
}

void raporlariGoster(QWidget *sahip, const ServerConnection &bagc, const TSonucBilgisi &sbilgi)
{
    // The dialog takes ownership of a fresh clone, so the caller's const connection is never used
    // for the loads.
    Traporform pencere(bagc.clone(), sbilgi, sahip);
    // The whole work area also where no window manager maximises (a bare X display).
    if (const QScreen *ekran = sahip ? sahip->screen() : pencere.screen())
        pencere.setGeometry(ekran->availableGeometry());
    // The maximised state is requested too, for window managers that honour it.
    pencere.setWindowState(pencere.windowState() | Qt::WindowMaximized);
    pencere.exec();
}

} // namespace orvan
