/*
 * Builds the customer selection dialog and wires its button strip, search box, grid, info panel
 * and context menu. These parts are tied to the remote calls of satiscagrilari and the text rules
 * of seccarikurallari and raporkurallari. Every list load goes through listeyiYukle, which swaps
 * the fetched rows into m_cariler inside a grid batch and then refreshes the panel from the grid's
 * focus. genelHataRaporuyla catches remote errors action by action and hands them to the general
 * error report. Choosing a row writes CARINO, CARIKOD and CARIADI into the opener's session record
 * and accepts the dialog.
 */
#include "sales/seccari.h"

#include "app/moneyformat.h"
#include "app/processend.h"
#include "app/theme.h"
#include "sales/raporac.h"
#include "sales/raporkurallari.h"
#include "sales/satiscagrilari.h"
#include "sales/seccarikurallari.h"
#include "server/await.h"
#include "server/servererror.h"
#include "server/sonucbilgisi.h"
#include "server/tussonuclari.h"
#include "widgets/buyukharfedit.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace orvan {

namespace {

// The calls of this window have no error handling of their own: their errors go
// to the application's general error report and the window keeps what it shows.
template <class F>
void genelHataRaporuyla(F &&is)
{
    // Only exceptions derived from std::exception are caught here. Each call fills a local dataset
    // or object first, so a throw leaves the grid and panel unchanged.
    try {
        is();
    } catch (const std::exception &e) {
        reportGeneralError(errorText(e));
    }
}

// One button of the strip, fixed at compile time: the object name, the tooltip text (which also
// serves as the accessible name) and the icon name passed to appIcon.
struct DugmeTanimi
{
    const char *ad;
    const char *ipucu;
    const char *resim;
};

// The eight buttons, left to right; the meaning is in the hint.
const DugmeTanimi dugmeTanimlari[8] = {
    {"sBitBtn2", "Tüm Carileri Listeler", "musteri"},
    {"sepettus", "Sipariş sepetinde \r\nstok olan carileri listeler.", "tab-sepet"},
    {"alinditus", "Yeni Alınan \r\nSiparişleri Listeler", "tab-onceki"},
    {"onaylanditus", "Onaylanan Siparişler", "durum-var"},
    {"goruldutus", "Görülen Siparişler", "ara"},
    {"parcalihazirlandi", "Eksik Hazırlanan siparişler", "durum-ozel"},
    {"hazirlanditus", "Hazırlanan Siparişler", "durum-tedarik"},
    {"sevktus", "Sevk Edilen Siparişler", "durum-yolda"},
};

// The info panel, top to bottom: caption and value labels.
struct PanelSatiri
{
    const char *baslik;
    // Each value label name gets its own grid row under the single caption, so "Adres:" spans
    // three rows and "Telefon:" spans two.
    QStringList etiketler;
};

// These label names must match the etiket keys that cariBilgileri returns. bilgiPaneliniDoldur
// finds labels by object name and skips any key that has no label.
QVector<PanelSatiri> panelSatirlari()
{
    return {{"CariKod:", {"carikod"}},
            {"Cari Adı:", {"cariadi"}},
            {"Yetkili:", {"yetkili"}},
            {"Özel Kod:", {"ozelkod"}},
            {"Ana Grup:", {"anagrup"}},
            {"Alt Grup:", {"altgrup"}},
            {"Adres:", {"adres1", "adres2", "ilce"}},
            {"Vergi D.:", {"vergi"}},
            {"Telefon:", {"telefon1", "telefon2"}},
            {"Fax:", {"fax1", "fax2"}},
            {"Gsm:", {"gsm"}},
            {"E-mail:", {"email"}},
            {"İndirim %:", {"indirim"}},
            {"Vade (Gün):", {"vade"}},
            {"Bakiye:", {"bakiye"}}};
}

QVector<GridColumn> cariKolonlari()
{
    auto kolon = [](const char *alan, const char *baslik) {
        return GridColumn::text(QLatin1String(alan), QString::fromUtf8(baslik), 0);
    };
    // CARINO is hidden but kept, because it is the key field and the value that CariSec,
    // bakiyeleriGoster and the report entries read.
    QVector<GridColumn> kolonlar = {
        GridColumn::text(QStringLiteral("CARINO"), QString(), 0, GridShown::No),
        kolon("CARIKOD", "Cari Kod"),
        kolon("CARIADI", "Cari Adı"),
        kolon("SATICISI", "Satıcısı"),
        kolon("TLBAKIYE", "Bakiye"),
        kolon("DURUM", "Durum"),
        kolon("SEPET", "Sepet"),
        kolon("ALINDI", "Alındı"),
        kolon("ONAYLANDI", "Onaylandı"),
        kolon("GORULDU", "Görüldü"),
        kolon("HAZIRLANDI", "Hazırlandı"),
        kolon("PARCALIHAZIRLANDI", "Parçalı Hazırlandı"),
    };
    return kolonlar;
}

} // namespace

Tseccari::Tseccari(ServerConnection &bag, TSonucBilgisi &bilgim, QWidget *parent)
    : QDialog(parent)
    , m_bag(bag)
    , m_bilgim(bilgim)
{
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    setFont(windowFont());
    // The default date prompt. If tarihSorucu is emptied, raporIste returns without asking for any
    // report.
    tarihSorucu = tarihSor;

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setColumns(cariKolonlari());
    m_grid->setKeyField(QStringLiteral("CARINO"));
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);
    m_grid->setFooterCount(QStringLiteral("CARIKOD"));
    m_grid->attach(&m_cariler);
    // Every focus change in the grid refills the info panel, or hides it when no record is given.
    connect(m_grid, &Grid::focusedRecordChanged, this,
            [this](int kayit) { bilgiPaneliniDoldur(kayit); });
    // A double-click does the same as "Seç".
    connect(m_grid, &Grid::rowDoubleClicked, this, [this] { CariSec(); });
    menuyuKur();

    auto *bolucu = new QSplitter(Qt::Horizontal, this);
    bolucu->addWidget(m_grid);
    bolucu->addWidget(bilgiPaneliKur());
    bolucu->setStretchFactor(0, 1);
    bolucu->setStretchFactor(1, 0);
    bolucu->setCollapsible(0, false);

    m_button1 = new QPushButton(QStringLiteral("Seç"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    // With auto-default off, no button becomes the dialog's default. Return in the search box is
    // then left to eventFilter and does not press "Seç".
    for (QPushButton *d : {m_button1, m_button2}) {
        d->setAutoDefault(false);
        d->setMinimumSize(120, 36);
    }
    connect(m_button1, &QPushButton::clicked, this, [this] { CariSec(); });
    // "Vazgeç" ends the whole program, wherever the window was opened from.
    connect(m_button2, &QPushButton::clicked, this, [] { surecBitir(); });
    auto *alt = new QHBoxLayout;
    alt->addWidget(m_button1);
    alt->addStretch(1);
    alt->addWidget(m_button2);

    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(dugmeSeridiKur());
    duzen->addWidget(bolucu, 1);
    duzen->addLayout(alt);

    // The panel starts hidden, because the list is still empty.
    bilgiPaneliniDoldur(-1);
    m_nedit1->setFocus();
}

Tseccari::~Tseccari()
{
    // The grid is detached from m_cariler in the destructor body, while the dataset still exists.
    // Members are destroyed only after this body has run.
    m_grid->detach();
}

void Tseccari::keyPressEvent(QKeyEvent *event)
{
    // A plain Escape is accepted and QDialog never sees it, so the dialog is not rejected. Every
    // other key goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget *Tseccari::dugmeSeridiKur()
{
    auto *serit = new QWidget(this);
    auto *duzen = new QGridLayout(serit);
    duzen->setContentsMargins(0, 0, 0, 0);
    QFont sayiYazisi(tahomaFamily());
    sayiYazisi.setPixelSize(27);
    sayiYazisi.setBold(true);
    // Index i is both the column in row 0 and the slot in m_dugmeler: slot 0 is sBitBtn2 and slot
    // 1 is sepettus. The connections below, SepetSayisiYaz and TusSonuclari all depend on this
    // order.
    for (int i = 0; i < 8; ++i) {
        const DugmeTanimi &t = dugmeTanimlari[i];
        // Each button starts with only its icon. SepetSayisiYaz and TusSonuclari fill in the count
        // text later.
        auto *d = new QPushButton(appIcon(QLatin1String(t.resim)), QString(), serit);
        d->setObjectName(QLatin1String(t.ad));
        d->setToolTip(QString::fromUtf8(t.ipucu));
        // Said by its meaning; the count it shows is its description.
        d->setAccessibleName(QString::fromUtf8(t.ipucu).simplified());
        d->setFixedSize(155, 60);
        d->setIconSize(QSize(32, 32));
        d->setFont(sayiYazisi);
        d->setStyleSheet(QStringLiteral("color: red;"));
        d->setAutoDefault(false);
        m_dugmeler[size_t(i)] = d;
        duzen->addWidget(d, 0, i);
    }
    // Column 8 takes the spare width, so the eight fixed-size buttons stay packed to the left.
    duzen->setColumnStretch(8, 1);

    connect(m_dugmeler[0], &QPushButton::clicked, this, [this] { tumCarileriListele(); });
    // The basket list also sends focus back to the search box, unlike the six state buttons below.
    connect(m_dugmeler[1], &QPushButton::clicked, this, [this] {
        CariSepetListele(1);
        aramaKutusunaDon();
    });
    // The six state buttons list codes 2 to 7 and leave the focus where it is.
    for (int n = 2; n <= 7; ++n)
        connect(m_dugmeler[size_t(n)], &QPushButton::clicked, this,
                [this, n] { CariSepetListele(n); });

    m_nedit1 = new BuyukHarfEdit(serit);
    m_nedit1->setObjectName(QStringLiteral("NEdit1"));
    m_nedit1->setAccessibleName(QStringLiteral("Cari arama"));
    m_nedit1->setFont(searchFont());
    // This filter lets eventFilter catch Return and Enter before the box handles them.
    m_nedit1->installEventFilter(this);
    // The search box sits in row 1 under the first four buttons, spanning columns 0 to 3.
    duzen->addWidget(m_nedit1, 1, 0, 1, 4);
    return serit;
}

QWidget *Tseccari::bilgiPaneliKur()
{
    auto *panel = new QWidget(this);
    // Minimum and maximum are both 380, so the splitter can only resize the grid side.
    panel->setMinimumWidth(380);
    panel->setMaximumWidth(380);
    m_groupBox1 = new QGroupBox(QStringLiteral("Cari Bilgileri"), panel);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *izgara = new QGridLayout(m_groupBox1);
    izgara->setColumnStretch(1, 1);
    int satir = 0;
    for (const PanelSatiri &p : panelSatirlari()) {
        auto *baslik = new QLabel(QString::fromUtf8(p.baslik), m_groupBox1);
        izgara->addWidget(baslik, satir, 0, Qt::AlignLeft | Qt::AlignTop);
        for (const QString &ad : p.etiketler) {
            auto *deger = new QLabel(m_groupBox1);
            deger->setObjectName(ad);
            deger->setTextFormat(Qt::PlainText);
            deger->setWordWrap(true);
            // The balance label alone is right-aligned with a fixed width of 220. Every other
            // value label gets a non-bold copy of the window font.
            if (ad == QLatin1String("bakiye")) {
                deger->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                deger->setFixedWidth(220);
            } else {
                QFont ince = font();
                ince.setBold(false);
                deger->setFont(ince);
            }
            // satir moves on once per value label, not once per caption. The stretch row after the
            // loop therefore lands under the last label.
            izgara->addWidget(deger, satir++, 1);
        }
    }
    izgara->setRowStretch(satir, 1);
    auto *duzen = new QVBoxLayout(panel);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_groupBox1);
    duzen->addStretch(1);
    return panel;
}

void Tseccari::menuyuKur()
{
    QWidget *gorunum = m_grid->view();
    // With ActionsContextMenu, a right-click shows the view's actions in the order they were
    // added.
    gorunum->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto ayrac = [gorunum] {
        auto *a = new QAction(gorunum);
        a->setSeparator(true);
        return a;
    };
    m_c1 = new QAction(QStringLiteral("Cari Özeti Göster"), gorunum);
    m_c1->setObjectName(QStringLiteral("C1"));
    m_b1 = new QAction(QStringLiteral("Bakiyelerini Göster"), gorunum);
    m_b1->setObjectName(QStringLiteral("B1"));
    m_alisSatis = new QAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"), gorunum);
    m_alisSatis->setObjectName(QStringLiteral("CariAlSatTablosuSatcl1"));
    m_topluAlacak = new QAction(QStringLiteral("Cari Toplu Alacak Vadeleri"), gorunum);
    m_topluAlacak->setObjectName(QStringLiteral("CariTopluAlacakVadeleri1"));
    // ayrac() makes a new separator on each call. A widget holds a given QAction only once, so
    // reusing one separator would show just one.
    gorunum->addActions({m_c1, ayrac(), m_b1, ayrac(), m_alisSatis, m_topluAlacak});
    connect(m_c1, &QAction::triggered, this, [this] { C1Click(); });
    connect(m_b1, &QAction::triggered, this, [this] { bakiyeleriGoster(); });
    connect(m_alisSatis, &QAction::triggered, this, [this] { CariAlSatTablosuSatcl1Click(); });
    connect(m_topluAlacak, &QAction::triggered, this,
            [this] { CariTopluAlacakVadeleri1Click(); });
}

QList<QAction *> Tseccari::menuEylemleri() const
{
    // The list includes the two separator actions, so it holds six entries.
    return m_grid->view()->actions();
}

QLabel *Tseccari::degerEtiketi(const QString &ad) const
{
    // findChild searches the group box recursively by object name and gives null when no such
    // label exists.
    return m_groupBox1->findChild<QLabel *>(ad);
}

void Tseccari::showEvent(QShowEvent *event)
{
    // The work area less 50 pixels on every side.
    if (const QScreen *ekran = screen()) {
        const QRect alan = ekran->availableGeometry();
        resize(alan.width() - 100, alan.height() - 100);
        move(alan.left() + 50, alan.top() + 50);
    }
    QDialog::showEvent(event);
}

bool Tseccari::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter in the search box are taken; every other key reaches the box as usual.
    // Returning true keeps the key from going any further.
    if (watched == m_nedit1 && event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(event)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            CariAraListele();
            aramaKutusunaDon();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tseccari::aramaKutusunaDon()
{
    // Selecting all the text lets the next typing replace the old search.
    m_nedit1->selectAll();
    m_nedit1->setFocus();
}

// --- counts -------------------------------------------------------------------

void Tseccari::SepetSayisiYaz()
{
    genelHataRaporuyla([this] {
        // A count below 1 gives an empty text, so the button shows only its icon. The accessible
        // description carries the same text as the button.
        m_dugmeler[1]->setText(sepetSayisiMetni(sepetSayisiAl(m_bag, m_bilgim)));
        m_dugmeler[1]->setAccessibleDescription(m_dugmeler[1]->text());
    });
}

void Tseccari::TusSonuclari()
{
    genelHataRaporuyla([this] {
        TTusSonuclari sonuclar;
        tusSonuclariAl(m_bag, m_bilgim, sonuclar);
        const QVector<QString> metinler = durumSayilariMetinleri(sonuclar);
        // Texts 0 to 5 go to buttons 2 to 7: Alındı, Onaylandı, Görüldü, Parçalı Hazırlandı,
        // Hazırlandı and Sevk Edildi, matching the strip's order.
        for (int i = 0; i < metinler.size(); ++i) {
            m_dugmeler[size_t(i + 2)]->setText(metinler.at(i));
            m_dugmeler[size_t(i + 2)]->setAccessibleDescription(metinler.at(i));
        }
    });
}

// --- lists --------------------------------------------------------------------

void Tseccari::CariAraListele()
{
    genelHataRaporuyla([this] {
        DataSet yeni;
        // The search text is trimmed and has each dotless ı turned into i. The rows go into a
        // local dataset, so a call that fails leaves the list as it was.
        cariAraAl(m_bag, m_bilgim, cariAramaMetni(m_nedit1->text()), yeni);
        listeyiYukle(std::move(yeni));
    });
}

void Tseccari::CariSepetListele(int n)
{
    genelHataRaporuyla([this, n] {
        DataSet yeni;
        cariSepetAl(m_bag, m_bilgim, n, yeni);
        listeyiYukle(std::move(yeni));
    });
}

void Tseccari::tumCarileriListele()
{
    // Clearing the box first makes CariAraListele search with an empty text.
    m_nedit1->clear();
    CariAraListele();
    aramaKutusunaDon();
}

void Tseccari::listeyiYukle(DataSet &&yeni)
{
    // The batch brackets both the swap and FloatBicimle, so the grid takes in the new rows in one
    // step after FloatBicimle has run on them.
    m_grid->beginBatch();
    m_cariler.assignFrom(std::move(yeni));
    FloatBicimle(m_cariler);
    m_grid->endBatch();
    m_grid->bestFit();
    // When the list has rows, focus goes to the record at the view's first row. An empty list
    // keeps the grid's focus, and the panel follows it.
    if (m_cariler.recordCount() > 0)
        m_grid->setFocusedRecord(m_grid->viewModel()->recordAt(0));
    // A reset model does not always report its focus: the panel follows the grid.
    bilgiPaneliniDoldur(m_grid->focusedRecord());
}

void Tseccari::bilgiPaneliniDoldur(int kayit)
{
    // A negative record, meaning no focus, hides the whole group box instead of clearing its
    // labels.
    if (kayit < 0) {
        m_groupBox1->hide();
        return;
    }
    for (const CariBilgiSatiri &s : cariBilgileri(m_cariler, kayit)) {
        if (QLabel *etiket = degerEtiketi(s.etiket))
            etiket->setText(s.metin);
    }
    m_groupBox1->show();
}

// --- choosing -----------------------------------------------------------------

void Tseccari::CariSec()
{
    // Without focus, or with a CARINO of 0 or less (toInt gives 0 for a null or non-numeric
    // value), the dialog stays open and nothing is written.
    const int kayit = m_grid->focusedRecord();
    if (kayit < 0)
        return;
    const int carino = m_grid->recordValue(kayit, QStringLiteral("CARINO")).toInt();
    if (carino <= 0)
        return;
    // The three fields go straight into the opener's record. done() then ends the modal loop with
    // Accepted.
    m_bilgim.setCARINO(carino);
    m_bilgim.setcarikod(m_grid->recordValue(kayit, QStringLiteral("CARIKOD")).toString());
    m_bilgim.setCariAdi(m_grid->recordValue(kayit, QStringLiteral("CARIADI")).toString());
    done(QDialog::Accepted);
}

// --- context menu ---------------------------------------------------------------

void Tseccari::bakiyeleriGoster()
{
    const int kayit = m_grid->focusedRecord();
    // Without a focused row or an installed handler, nothing happens. The CARINO goes to the
    // handler as it was read, without the positive check that CariSec makes.
    if (kayit < 0 || !bakiyeleriGosterIslemi)
        return;
    const int carino = m_grid->recordValue(kayit, QStringLiteral("CARINO")).toInt();
    bakiyeleriGosterIslemi(this, m_bag, m_bilgim, carino);
}

void Tseccari::C1Click()
{
    // With no focused row, both values are invalid, and cariOzetiIstegi turns the request away.
    const OdakCari odak{m_grid->focusedValue(QStringLiteral("CARINO")),
                        m_grid->focusedValue(QStringLiteral("SATICISI"))};
    if (const std::optional<RaporIstegi> istek = cariOzetiIstegi(odak))
        raporIste(*istek);
}

void Tseccari::CariAlSatTablosuSatcl1Click()
{
    const OdakCari odak{m_grid->focusedValue(QStringLiteral("CARINO")),
                        m_grid->focusedValue(QStringLiteral("SATICISI"))};
    if (const std::optional<RaporIstegi> istek = cariAlisSatisIstegi(odak))
        raporIste(*istek);
}

void Tseccari::CariTopluAlacakVadeleri1Click()
{
    raporIste(cariTopluAlacakIstegi(m_bilgim));
}

void Tseccari::raporIste(const RaporIstegi &istek)
{
    QDate tarih1;
    QDate tarih2;
    // If the prompt is cancelled, no report is made. ikiTarih tells the prompt whether to ask for
    // one date or two.
    if (!tarihSorucu || !tarihSorucu(this, istek.ikiTarih, tarih1, tarih2))
        return;
    // The lambda runs at once inside genelHataRaporuyla. The locals it captures by reference are
    // used only while they are still alive.
    genelHataRaporuyla([&] { RaporAc(m_bag, m_bilgim, istek, tarih1, tarih2, this); });
}

} // namespace orvan
