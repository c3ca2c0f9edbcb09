#include "basket/sepetsayfasi.h"

#include "app/anapencerebaglami.h"
#include "app/datasetchecks.h"
#include "app/mesajkutusu.h"
#include "app/moneyformat.h"
#include "app/picturelists.h"
#include "app/theme.h"
#include "basket/onaysip.h"
#include "basket/onaysipozeti.h"
#include "basket/secenekgrubu.h"
#include "basket/sepetcagrilari.h"
#include "basket/sepetkolonlari.h"
#include "basket/sepettoplam.h"
#include "basket/siparisgonder.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/serverconnection.h"
#include "server/servererror.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"
#include "widgets/gridimagelist.h"
#include "widgets/gridtableview.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace orvan {

// What the overdue warning's threads share with the page: the page while it
// lives, and the connections of the threads still running, so that a page that
// goes away can wake them.
struct SepetUyariKanali
{
    std::mutex kilit;
    SepetSayfasi *sayfa = nullptr;
    std::vector<std::shared_ptr<ServerConnection>> klonlar;
};

namespace {

// Errors of a remote call that the call site does not handle go to the
// application's general error report.
template <class F>
void genelHataRaporuyla(F &&is)
{
    try {
        is();
    } catch (const std::exception &e) {
        reportGeneralError(errorText(e));
    }
}

void bilgi(const QString &metin)
{
    MesajKutusu(metin, MesajTipi::Bilgi, DugmeTamam, 0, DugmeTamam);
}

bool evetMi(const QString &soru)
{
    return MesajKutusu(soru, MesajTipi::Soru, DugmeEvet | DugmeHayir, 0, DugmeHayir)
           == SonucEvet;
}

QFont tahoma(int pikselBoyu, bool kalin = false)
{
    QFont f(tahomaFamily());
    f.setPixelSize(pikselBoyu);
    f.setBold(kalin);
    return f;
}

// Raised after a change was refused because the basket changed elsewhere and the
// reloaded basket has been shown with its message: the action ends there.
struct SepetDegistiBildirildi
{
};

const QString secAlani = QStringLiteral("SEC");
const QString siranoAlani = QStringLiteral("SIRANO");

} // namespace

SepetSayfasi::SepetSayfasi(AnaPencereBaglami *baglam, QWidget *parent)
    : QWidget(parent)
    , m_baglam(baglam)
    , m_uyariKanali(std::make_shared<SepetUyariKanali>())
{
    m_uyariKanali->sayfa = this;
    ekranGenisligi = [this] {
        const QScreen *ekran = screen();
        return ekran ? ekran->geometry().width() : 0;
    };
    sayfayiKur();
}

SepetSayfasi::~SepetSayfasi()
{
    // Running warning threads drop their text and are woken from a waiting read.
    std::lock_guard<std::mutex> kilit(m_uyariKanali->kilit);
    m_uyariKanali->sayfa = nullptr;
    for (const std::shared_ptr<ServerConnection> &klon : m_uyariKanali->klonlar)
        klon->abort();
}

// --- layout ------------------------------------------------------------------

void SepetSayfasi::sayfayiKur()
{
    setObjectName(QStringLiteral("ssepet"));

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid2"));
    auto durum = std::make_shared<GridImageList>(durumImageList());
    m_grid->setColumns(sepetKolonlari(durum));
    m_grid->setRowHeight(60);
    m_grid->setHeaderHeight(40);
    m_grid->setGridLineColor(Qt::white);
    m_grid->setGridFont(tahoma(13));
    m_grid->setFilterButtons(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);
    m_grid->setFooterCount(QStringLiteral("VERILISTARIHI"));
    m_grid->setFooterSums({QStringLiteral("MIKTAR"), QStringLiteral("NETTUTAR")});
    m_grid->setColumnWidth(secAlani, 74);
    m_grid->attach(&m_sepet);
    m_grid->installEventFilter(this);
    m_grid->setKeyField(siranoAlani);
    connect(m_grid, &Grid::rowDoubleClicked, this, [this] { SatirDegistir(); });
    // Space ticks or clears the focused line, as a double click on "Seç" does.
    connect(m_grid, &Grid::rowSpacePressed, this, [this] {
        int sirano = 0;
        if (odaklananSatiraGit(sirano))
            secimDegistir(sirano);
    });

    // Context menu PopupMenu1.
    QWidget *gorunum = m_grid->view();
    gorunum->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_satirDegistir = new QAction(QStringLiteral("Satır Değiştir"), gorunum);
    m_satirSil = new QAction(QStringLiteral("Satır Sil"), gorunum);
    m_hepsiniSil = new QAction(QStringLiteral("Hepsini Sil"), gorunum);
    auto ayrac = [gorunum] {
        auto *a = new QAction(gorunum);
        a->setSeparator(true);
        return a;
    };
    gorunum->addActions({m_satirDegistir, ayrac(), m_satirSil, ayrac(), m_hepsiniSil});
    // The menu's entries also by key while the lines have the focus.
    m_satirSil->setShortcut(QKeySequence::Delete);
    m_hepsiniSil->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    for (QAction *a : {m_satirDegistir, m_satirSil, m_hepsiniSil})
        a->setShortcutContext(Qt::WidgetShortcut);
    connect(m_satirDegistir, &QAction::triggered, this, [this] { SatirDegistir(); });
    connect(m_satirSil, &QAction::triggered, this, [this] { SatirSil(); });
    connect(m_hepsiniSil, &QAction::triggered, this, [this] { HepsiniSil(); });

    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(0);
    duzen->addWidget(m_grid, 1);
    duzen->addWidget(secimSeridiKur());
    duzen->addWidget(siparisPaneliKur());

    SepetToplamHesapla();
    odakSirasiniKur();
}

void SepetSayfasi::odakSirasiniKur()
{
    // The order the eye reads the page: the lines, the selection buttons, then
    // the order panel from left to right and "Gönder" last but for the export.
    QVector<QWidget *> sira = {m_grid->view(), m_button4, m_button5};
    for (SecenekGrubu *g : {m_teslimbox, m_boxkargo}) {
        for (int i = 0; i < g->sayi(); ++i)
            sira.append(g->dugme(i));
    }
    sira += {m_kargocombo, m_aciklamagir, m_button1, m_button2};
    for (int i = 1; i < sira.size(); ++i)
        setTabOrder(sira.at(i - 1), sira.at(i));
}

QWidget *SepetSayfasi::secimSeridiKur()
{
    auto *panelsec = new QWidget(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    panelsec->setFixedHeight(41);
    m_button4 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                QStringLiteral("Hepsini Seç"), panelsec);
    m_button4->setObjectName(QStringLiteral("Button4"));
    m_button5 = new QPushButton(appIcon(QStringLiteral("temizle")),
                                QStringLiteral("Seçimleri Kaldır"), panelsec);
    m_button5->setObjectName(QStringLiteral("Button5"));
    for (QPushButton *d : {m_button4, m_button5}) {
        // 150 pixels, or wider where the caption and its picture need more in the
        // font in use, so that "Seçimleri Kaldır" always reads in full.
        d->setMinimumWidth(150);
        d->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        d->setAutoDefault(false);
    }
    m_lbluyarbakiye = new QLabel(panelsec);
    m_lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    m_lbluyarbakiye->setFont(tahoma(16, true));
    m_lbluyarbakiye->setStyleSheet(QStringLiteral("color: red;"));
    m_lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbluyarbakiye->setTextFormat(Qt::PlainText);
    m_lbluyarbakiye->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *duzen = new QHBoxLayout(panelsec);
    duzen->setContentsMargins(2, 2, 2, 2);
    duzen->addWidget(m_button4);
    duzen->addWidget(m_button5);
    duzen->addSpacing(8);
    duzen->addWidget(m_lbluyarbakiye, 1);

    connect(m_button4, &QPushButton::clicked, this, [this] { HepsiniSec(); });
    connect(m_button5, &QPushButton::clicked, this, [this] { SecimleriKaldir(); });
    return panelsec;
}

QWidget *SepetSayfasi::siparisPaneliKur()
{
    auto *panel4 = new QWidget(this);
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setFixedHeight(131);

    m_teslimbox = new SecenekGrubu(QStringLiteral("Teslim Durumu"), panel4);
    m_teslimbox->setObjectName(QStringLiteral("teslimbox"));
    m_boxkargo = new SecenekGrubu(QStringLiteral("Kargo Türleri"), panel4);
    m_boxkargo->setObjectName(QStringLiteral("boxkargo"));
    // The designed widths are the least; a longer option widens its group (the
    // note box gives way) so that every option reads in full.
    m_teslimbox->setMinimumWidth(135);
    m_boxkargo->setMinimumWidth(208);
    // Four items fit the panel's height; more start a column beside them.
    for (SecenekGrubu *g : {m_teslimbox, m_boxkargo}) {
        g->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        g->setSatirSiniri(4);
    }
    connect(m_boxkargo, &SecenekGrubu::tiklandi, this, [this] {
        m_uyarikargo->clear();
        if (m_boxkargo->secili() >= 0)
            KargoFirmalariYukle(m_boxkargo->seciliKimlik());
    });

    auto *kargoGrubu = new QGroupBox(QStringLiteral("Kargo"), panel4);
    m_kargocombo = new QComboBox(kargoGrubu);
    m_kargocombo->setObjectName(QStringLiteral("kargocombo"));
    m_kargocombo->setEditable(false);
    m_kargocombo->setMinimumWidth(210);
    m_kargocombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_uyarikargo = new QLabel(kargoGrubu);
    m_uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    m_uyarikargo->setMinimumWidth(210);
    m_uyarikargo->setFixedHeight(59);
    m_uyarikargo->setWordWrap(true);
    m_uyarikargo->setTextFormat(Qt::PlainText);
    m_uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *kargoDuzeni = new QVBoxLayout(kargoGrubu);
    kargoDuzeni->setContentsMargins(6, 4, 6, 4);
    kargoDuzeni->addWidget(m_kargocombo);
    kargoDuzeni->addWidget(m_uyarikargo);
    connect(m_kargocombo, &QComboBox::currentIndexChanged, this,
            [this] { kargoFirmasiDegisti(); });

    auto *mesajGrubu = new QGroupBox(QStringLiteral("Mesaj"), panel4);
    m_aciklamagir = new QPlainTextEdit(mesajGrubu);
    m_aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    m_aciklamagir->setFont(tahoma(11, true));
    // Tab leaves the note for "Gönder"; a note has no use for tab characters.
    m_aciklamagir->setTabChangesFocus(true);
    m_aciklamagir->setAccessibleName(QStringLiteral("Mesaj"));
    m_kargocombo->setAccessibleName(QStringLiteral("Kargo"));
    m_aciklamagir->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: rgb(246, 249, 251); }"));
    auto *mesajDuzeni = new QVBoxLayout(mesajGrubu);
    mesajDuzeni->setContentsMargins(6, 4, 6, 4);
    mesajDuzeni->addWidget(m_aciklamagir);

    m_button1 = new QPushButton(QStringLiteral("Gönder"), panel4);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setDefault(true);
    m_button2 = new QPushButton(QStringLiteral("Excel Kaydet"), panel4);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setAutoDefault(false);
    for (QPushButton *d : {m_button1, m_button2}) {
        d->setMinimumSize(120, 50);
        d->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    connect(m_button1, &QPushButton::clicked, this, [this] { Gonder(); });
    connect(m_button2, &QPushButton::clicked, this, [this] { ExcelKaydet(); });
    auto *dugmeler = new QVBoxLayout;
    dugmeler->addWidget(m_button1);
    dugmeler->addWidget(m_button2);

    auto *duzen = new QHBoxLayout(panel4);
    duzen->setContentsMargins(2, 2, 2, 2);
    duzen->addWidget(m_teslimbox);
    duzen->addWidget(m_boxkargo);
    duzen->addWidget(kargoGrubu);
    duzen->addWidget(mesajGrubu, 1);
    duzen->addWidget(toplamPaneliKur());
    duzen->addLayout(dugmeler);
    return panel4;
}

QWidget *SepetSayfasi::toplamPaneliKur()
{
    auto *panel6 = new QWidget(this);
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setMinimumWidth(250);
    auto *duzen = new QGridLayout(panel6);
    duzen->setContentsMargins(8, 2, 8, 2);
    duzen->setVerticalSpacing(2);
    const QString renk = QStringLiteral("color: rgb(67, 76, 88);");
    int satir = 0;
    auto ekle = [&](const QString &baslik, const char *ad, bool kalin, QLabel **baslikEtiketi) {
        auto *b = new QLabel(baslik, panel6);
        auto *r = new QLabel(panel6);
        r->setObjectName(QString::fromLatin1(ad));
        for (QLabel *l : {b, r}) {
            l->setFont(tahoma(13, kalin));
            l->setStyleSheet(renk);
        }
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        duzen->addWidget(b, satir, 0);
        duzen->addWidget(r, satir, 1);
        ++satir;
        if (baslikEtiketi)
            *baslikEtiketi = b;
        return r;
    };
    m_aratoplaml = ekle(QStringLiteral("Toplam:"), "aratoplaml", false, nullptr);
    m_indiriml = ekle(QStringLiteral("İndirim Toplam:"), "indiriml", false, &m_indirimBaslik);
    m_nettutarl = ekle(QStringLiteral("Ara Toplam:"), "nettutarl", false, nullptr);
    m_vergil = ekle(QStringLiteral("Vergi:"), "vergil", false, &m_vergiBaslik);
    m_geneltoplaml = ekle(QStringLiteral("Genel Toplam:"), "geneltoplaml", true, nullptr);
    duzen->setRowStretch(satir, 1);
    return panel6;
}

// --- showing, loading, role ---------------------------------------------------

void SepetSayfasi::sayfaGosterildi()
{
    CariBakiyeUyariBak();
    SepetYukle();
    TeslimKargoYukle();
}

void SepetSayfasi::rolDuzeniUygula(int musteriTipi)
{
    for (const SepetKolonDurumu &k : sepetRolKolonlari(musteriTipi)) {
        m_grid->setColumnOffered(k.alan, k.sunulan);
        m_grid->setColumnVisible(k.alan, k.gorunur);
    }
    SepetKolonlariDuzenle();
}

void SepetSayfasi::SepetYukle()
{
    DataSet yeni;
    bool yuklendi = false;
    bool hataVerdi = true;
    const qint32 carino = m_baglam->sbilgi().CARINO();
    SepetSurumu surum;
    genelHataRaporuyla([&] {
        yuklendi = sepetVerisiAl(m_baglam->bagc(), carino, yeni, &surum);
        hataVerdi = false;
    });
    if (hataVerdi) {
        // A failed or malformed answer: nothing of it is shown or summed. The
        // lines of this customer shown so far stay in view (another customer's
        // never do), but no order, deletion or line is sent until a good load.
        if (m_baglam->sepetSurumu().carino != carino)
            sepetiBosalt();
        else
            m_baglam->sepetSurumu().yuklendi = false;
        return;
    }
    if (!yuklendi)
        return;   // no connection: the basket shown stays as it was
    surum.carino = carino;
    surum.yuklendi = true;
    m_baglam->sepetSurumu() = surum;
    m_grid->beginBatch();
    m_sepet.assignFrom(std::move(yeni));
    FloatBicimle(m_sepet);
    m_grid->endBatch();
    m_baglam->sayfaBasligiYaz(Sayfa::Sepet,
                              QString::number(m_sepet.recordCount()) + QStringLiteral("=Sepet"));
    SepetToplamHesapla();
    SepetKolonlariDuzenle();
}

// --- totals and selection -------------------------------------------------------

void SepetSayfasi::SepetToplamHesapla()
{
    const SepetToplamlari t = orvan::SepetToplamHesapla(m_sepet);
    const SepetToplamMetinleri m = sepetToplamMetinleri(t);
    m_aratoplaml->setText(m.toplam);
    m_indiriml->setText(m.indirim);
    m_nettutarl->setText(m.araToplam);
    m_vergil->setText(m.vergi);
    m_geneltoplaml->setText(m.genelToplam);
    m_indirimBaslik->setVisible(t.indirimGorunur());
    m_indiriml->setVisible(t.indirimGorunur());
    m_vergiBaslik->setVisible(t.vergiGorunur());
    m_vergil->setVisible(t.vergiGorunur());
}

void SepetSayfasi::secimDegistir(int sirano)
{
    const int sec = m_sepet.fieldIndex(secAlani);
    if (sec < 0 || !m_sepet.locate(siranoAlani, sirano))
        return;
    const int row = m_sepet.recNo();
    const QVariant eski = m_sepet.value(row, sec);
    const int yeni = m_sepet.asDouble(row, sec) == 0 ? 1 : 0;
    m_sepet.setValue(row, sec, yeni);
    m_grid->refresh();
    bool gonderildi = false;
    bool degisti = false;
    if (!SepetSecimKaydet(m_baglam->bagc(), sirano, yeni, &gonderildi,
                          &m_baglam->sepetSurumu(), &degisti)) {
        if (degisti) {
            baskaYerdeDegisti();
            return;
        }
        secimGeriAl(row, eski, gonderildi);
    }
    SepetToplamHesapla();
}

// The order is made from the selection the server holds: a flag the server did
// not get goes back to what it was, so the ticks and the totals never promise
// lines the order would not carry (or hide lines it would). When the request
// went out but its answer was lost, the server may hold the new flag: the
// basket is then loaded again to show the server's own.
void SepetSayfasi::secimGeriAl(int row, const QVariant &eski, bool gonderildi)
{
    m_sepet.setValue(row, m_sepet.fieldIndex(secAlani), eski);
    m_grid->refresh();
    MesajKutusu(baglantiKurulamiyorMesaji(), MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    if (gonderildi)
        SepetYukle();
}

void SepetSayfasi::hepsiniIsaretle(int secim)
{
    const int sec = m_sepet.fieldIndex(secAlani);
    const int sirano = m_sepet.fieldIndex(siranoAlani);
    if (VeriVarmi(m_sepet) && sec >= 0 && sirano >= 0) {
        for (m_sepet.first(); !m_sepet.eof(); m_sepet.next()) {
            const int row = m_sepet.recNo();
            const QVariant eski = m_sepet.value(row, sec);
            m_sepet.setValue(row, sec, secim);
            m_grid->refresh();
            bool gonderildi = false;
            bool degisti = false;
            if (!SepetSecimKaydet(m_baglam->bagc(), int(m_sepet.asInt(row, sirano)), secim,
                                  &gonderildi, &m_baglam->sepetSurumu(), &degisti)) {
                if (degisti) {
                    baskaYerdeDegisti();
                    return;
                }
                // The lines already sent keep the new flag, the rest their old one;
                // the server is not tried again for every further line.
                secimGeriAl(row, eski, gonderildi);
                break;
            }
        }
    }
    SepetToplamHesapla();
    QLineEdit *araedit = m_baglam->aramaKutusu();
    if (araedit && araedit->isEnabled()) {
        araedit->selectAll();
        araedit->setFocus();
    }
}

void SepetSayfasi::HepsiniSec()
{
    hepsiniIsaretle(1);
}

void SepetSayfasi::SecimleriKaldir()
{
    hepsiniIsaretle(0);
}

void SepetSayfasi::CariBakiyeUyariBak()
{
    std::shared_ptr<ServerConnection> klon(m_baglam->bagc().clone());
    const qint32 carino = m_baglam->sbilgi().CARINO();
    std::shared_ptr<SepetUyariKanali> kanal = m_uyariKanali;
    {
        std::lock_guard<std::mutex> kilit(kanal->kilit);
        kanal->klonlar.push_back(klon);
    }
    std::thread([kanal, klon, carino] {
        QString metin;
        const bool baglandi = cariBakiyeUyarisiAl(*klon, carino, metin);
        std::lock_guard<std::mutex> kilit(kanal->kilit);
        auto &k = kanal->klonlar;
        k.erase(std::remove(k.begin(), k.end(), klon), k.end());
        if (!baglandi || !kanal->sayfa)
            return;
        // Queued to the UI thread; dropped there if the page is gone by then.
        SepetSayfasi *sayfa = kanal->sayfa;
        QMetaObject::invokeMethod(
            sayfa, [sayfa, carino, metin] { sayfa->bakiyeUyarisiYaz(carino, metin); },
            Qt::QueuedConnection);
    }).detach();
}

void SepetSayfasi::notuTemizle()
{
    m_aciklamagir->clear();
}

void SepetSayfasi::sepetiBosalt()
{
    m_baglam->sepetSurumu() = SepetSurumu();
    m_grid->beginBatch();
    if (m_sepet.isActive())
        m_sepet.clearRecords();
    m_grid->endBatch();
    m_baglam->sayfaBasligiYaz(Sayfa::Sepet, QStringLiteral("0=Sepet"));
    SepetToplamHesapla();
}

void SepetSayfasi::musteriDegisti()
{
    sepetiBosalt();
    notuTemizle();
    m_lbluyarbakiye->clear();
}

template <class F>
void SepetSayfasi::sepetDegisikligi(F &&is, bool *hataVerdi)
{
    if (hataVerdi)
        *hataVerdi = true;
    try {
        is();
        if (hataVerdi)
            *hataVerdi = false;
    } catch (const std::exception &e) {
        if (sepetBaskaYerdeDegisti(e)) {
            if (hataVerdi)
                *hataVerdi = false;
            baskaYerdeDegisti();
            throw SepetDegistiBildirildi();
        }
        reportGeneralError(errorText(e));
    }
}

void SepetSayfasi::baskaYerdeDegisti()
{
    SepetYukle();
    MesajKutusu(sepetDegistiMesaji(), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
}

void SepetSayfasi::bakiyeUyarisiYaz(int carino, const QString &metin)
{
    // A warning asked for the previous customer is not shown for the new one.
    if (carino != m_baglam->sbilgi().CARINO())
        return;
    m_lbluyarbakiye->setText(metin);
    emit bakiyeUyarisiYazildi(metin);
}

void SepetSayfasi::SepetKolonlariDuzenle()
{
    if (ekranGenisligi && ekranGenisligi() > 1152) {
        m_grid->beginBatch();
        m_grid->applyProportionalWidths(m_grid->width());
        m_grid->endBatch();
    } else {
        m_grid->bestFit();
    }
}

void SepetSayfasi::ExcelKaydet()
{
    saveGridAsExcel(this, *m_grid);
}

// --- line changes -----------------------------------------------------------------

bool SepetSayfasi::odaklananSatiraGit(int &sirano)
{
    const QVariant deger = m_grid->focusedValue(siranoAlani);
    if (!deger.isValid())
        return false;
    sirano = deger.toInt();
    return m_sepet.locate(siranoAlani, sirano);
}

void SepetSayfasi::SatirDegistir()
{
    int sirano = 0;
    if (!odaklananSatiraGit(sirano))
        return;
    if (m_grid->focusedColumnField().compare(secAlani, Qt::CaseInsensitive) == 0) {
        secimDegistir(sirano);
        return;
    }
    if (sepetSatiriAcici)
        sepetSatiriAcici(sirano);
}

void SepetSayfasi::SatirSil()
{
    int sirano = 0;
    if (!odaklananSatiraGit(sirano))
        return;
    const int row = m_sepet.recNo();
    const int barkod = m_sepet.fieldIndex(QStringLiteral("BARKOD"));
    const int stokadi = m_sepet.fieldIndex(QStringLiteral("STOKADI"));
    const QString aciklama = (barkod >= 0 ? m_sepet.asString(row, barkod) : QString())
                             + QLatin1Char('-')
                             + (stokadi >= 0 ? m_sepet.asString(row, stokadi) : QString());
    // Only a line of a basket loaded whole for the session's customer is deleted.
    if (!m_baglam->sepetSurumu().gecerli(m_baglam->sbilgi().CARINO()))
        return;
    if (!evetMi(QStringLiteral("Satırı silmek istiyor musunuz ")))
        return;
    bool silindi = false;
    bool hataVerdi = true;
    try {
        sepetDegisikligi(
            [&] {
                silindi = sepetSatiriSil(m_baglam->bagc(), m_baglam->sbilgi(), sirano, aciklama,
                                         m_baglam->sepetSurumu());
            },
            &hataVerdi);
    } catch (const SepetDegistiBildirildi &) {
        return;
    }
    if (hataVerdi)
        SepetYukle();   // the line may be gone although the answer was lost
    if (!silindi)
        return;
    SepetYukle();
    bilgi(QStringLiteral("Satır silindi !"));
}

void SepetSayfasi::HepsiniSil()
{
    // Only a basket loaded whole for the session's customer is deleted.
    if (!VeriVarmi(m_sepet) || !m_baglam->sepetSurumu().gecerli(m_baglam->sbilgi().CARINO()))
        return;
    if (!evetMi(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz ")))
        return;
    bool silindi = false;
    bool hataVerdi = true;
    try {
        sepetDegisikligi(
            [&] {
                silindi = orvan::sepetiBosalt(m_baglam->bagc(), m_baglam->sbilgi(),
                                              m_baglam->sepetSurumu());
            },
            &hataVerdi);
    } catch (const SepetDegistiBildirildi &) {
        return;
    }
    if (hataVerdi)
        SepetYukle();   // the basket may be empty although the answer was lost
    if (!silindi)
        return;
    bilgi(QStringLiteral("Sepet Silindi !"));
    SepetYukle();
}

// --- order panel ------------------------------------------------------------------

void SepetSayfasi::TeslimKargoYukle()
{
    QVector<Secenek> teslim;
    QVector<Secenek> kargoTurleri;
    bool alindi = false;
    genelHataRaporuyla([&] {
        alindi = teslimVeKargoTurleriAl(m_baglam->bagc(), teslim, kargoTurleri);
    });
    if (!alindi)
        return;   // the lists keep what they had
    // Choices made before the user looked at another tab stay, as long as the
    // server still offers them; the cargo firm stays with its cargo type.
    const int eskiTeslim = m_teslimbox->secili() >= 0 ? m_teslimbox->seciliKimlik() : -1;
    const int eskiKargo = m_boxkargo->secili() >= 0 ? m_boxkargo->seciliKimlik() : -1;
    auto konumu = [](const QVector<Secenek> &liste, int kimlik) {
        for (int i = 0; i < liste.size(); ++i) {
            if (liste.at(i).kimlik == kimlik)
                return i;
        }
        return -1;
    };
    m_teslimbox->temizle();
    for (const Secenek &s : teslim)
        m_teslimbox->ekle(s.ad, s.kimlik);
    const int teslimKonumu = konumu(teslim, eskiTeslim);
    if (teslimKonumu >= 0)
        m_teslimbox->setSecili(teslimKonumu);
    else
        m_teslimbox->setSecili(teslim.size() >= 2 ? 1 : (teslim.isEmpty() ? -1 : 0));
    m_boxkargo->temizle();
    for (const Secenek &s : kargoTurleri)
        m_boxkargo->ekle(s.ad, s.kimlik);
    const int kargoKonumu = konumu(kargoTurleri, eskiKargo);
    m_boxkargo->setSecili(kargoKonumu);
    if (kargoKonumu < 0 && m_kargocombo->count() > 0) {
        // No cargo type chosen: no firm of one may stay shown.
        const QSignalBlocker sessiz(m_kargocombo);
        m_kargocombo->clear();
        m_kargo = DataSet();
        m_uyarikargo->clear();
    }
    odakSirasiniKur();
}

void SepetSayfasi::KargoFirmalariYukle(int kargoTuru)
{
    bool alindi = false;
    genelHataRaporuyla([&] { alindi = kargoFirmalariAl(m_baglam->bagc(), kargoTuru, m_kargo); });
    if (!alindi)
        return;
    const int adi = m_kargo.fieldIndex(QStringLiteral("ADI"));
    const QSignalBlocker sessiz(m_kargocombo);
    m_kargocombo->clear();
    m_kargocombo->addItem(QStringLiteral(" "));
    for (int row = 0; adi >= 0 && row < m_kargo.recordCount(); ++row)
        m_kargocombo->addItem(m_kargo.asString(row, adi));
    m_kargocombo->setCurrentIndex(-1);
}

void SepetSayfasi::kargoFirmasiDegisti()
{
    // The combo's entries after the blank one are the rows of kargo in order.
    const int row = m_kargocombo->currentIndex() - 1;
    const int uyari = m_kargo.fieldIndex(QStringLiteral("UYARI"));
    if (row >= 0 && row < m_kargo.recordCount() && uyari >= 0)
        m_uyarikargo->setText(m_kargo.asString(row, uyari));
    else
        m_uyarikargo->clear();
}

QString SepetSayfasi::aciklamaMetni() const
{
    QString metin = m_aciklamagir->toPlainText();
    metin.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return metin;
}

void SepetSayfasi::Gonder()
{
    SiparisPaneli panel;
    // An order is made only from a basket loaded whole for the session's customer.
    const SepetSurumu surum = m_baglam->sepetSurumu();
    const bool sepetGecerli = surum.gecerli(m_baglam->sbilgi().CARINO());
    if (!sepetGecerli && VeriVarmi(m_sepet)) {
        MesajKutusu(sepetYuklenemediMesaji(), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
        return;
    }
    panel.seciliSatirVar = sepetGecerli && SeciliVarmi(m_sepet);
    panel.teslimSecimi = m_teslimbox->secili();
    panel.kargoTuruSecimi = m_boxkargo->secili();
    const int firmaSatiri = m_kargocombo->currentIndex() - 1;
    const int sirano = m_kargo.fieldIndex(siranoAlani);
    // An entry without its cargo firm row counts as no choice.
    const bool firmaVar = firmaSatiri >= 0 && firmaSatiri < m_kargo.recordCount() && sirano >= 0;
    panel.kargoFirmaSecimi = firmaVar ? m_kargocombo->currentIndex() : 0;
    const SiparisKontrolu kontrol = siparisKontrolEt(panel);
    if (kontrol != SiparisKontrolu::Tamam) {
        MesajKutusu(siparisKontrolMesaji(kontrol), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
        // The focus goes to the field the warning names.
        auto ilkDugme = [](SecenekGrubu *g) -> QWidget * {
            return g->dugme(std::max(0, g->secili()));
        };
        QWidget *alan = nullptr;
        switch (kontrol) {
        case SiparisKontrolu::ParcaYok: alan = m_grid->view(); break;
        case SiparisKontrolu::TeslimYok: alan = ilkDugme(m_teslimbox); break;
        case SiparisKontrolu::KargoTuruYok: alan = ilkDugme(m_boxkargo); break;
        case SiparisKontrolu::KargoFirmasiYok: alan = m_kargocombo; break;
        case SiparisKontrolu::Tamam: break;
        }
        if (alan)
            alan->setFocus(Qt::OtherFocusReason);
        return;
    }

    SiparisSecimleri secimler;
    secimler.teslim = m_teslimbox->seciliKimlik();
    secimler.kargoTuru = m_boxkargo->seciliKimlik();
    secimler.kargoFirmasi = int(m_kargo.asInt(firmaSatiri, sirano));
    secimler.aciklama = aciklamaMetni();

    const TSonucBilgisi &oturum = m_baglam->sbilgi();
    OnaySipBilgisi ozet;
    ozet.kullanici = oturum.ADI();
    ozet.cari = oturum.CariAdi();
    ozet.teslim = m_teslimbox->seciliMetin();
    ozet.kargoTuru = m_boxkargo->seciliMetin();
    ozet.tutar = m_geneltoplaml->text();
    ozet.kargoFirmasi = m_kargocombo->currentText();
    ozet.aciklama = secimler.aciklama;
    ozet.gizliSeciliSatir = gizliSeciliSatirSayisi();
    if (siparisOnayiSor(m_baglam->pencere(), onaySipOzeti(ozet)) != 1)
        return;

    // The key is made once, at the confirmation: every repeat of this order
    // carries it, so the server saves it at most once.
    const QByteArray anahtar = siparisAnahtariUret();
    SiparisSonucu sonuc = SiparisSonucu::BaglantiYok;
    QString sonHata;
    bool hataVerdi = true;
    genelHataRaporuyla([&] {
        sonuc = SiparisGonder(m_baglam->bagc(), oturum, secimler, surum, anahtar, &sonHata);
        hataVerdi = false;
    });
    if (hataVerdi) {
        // The server's own error was reported; the basket shows what it holds now.
        SepetYukle();
        return;
    }
    switch (sonuc) {
    case SiparisSonucu::Kaydedildi:
        bilgi(QStringLiteral("Siparişiniz Gönderildi !"));
        SepetYukle();
        m_aciklamagir->clear();
        break;
    case SiparisSonucu::Kaydedilmedi:
        MesajKutusu(QStringLiteral("Sipariş Göndermede Hata"), MesajTipi::Hata, DugmeTamam, 0,
                    DugmeTamam);
        SepetYukle();
        break;
    case SiparisSonucu::BaglantiYok:
        // No connection could be made, so nothing was sent: the basket on screen is
        // still the one the server holds, and a reload would only fail once more.
        MesajKutusu(QStringLiteral("Sipariş Göndermede Hata"), MesajTipi::Hata, DugmeTamam, 0,
                    DugmeTamam);
        break;
    case SiparisSonucu::SepetDegisti:
        baskaYerdeDegisti();
        break;
    case SiparisSonucu::Belirsiz:
        MesajKutusu(siparisBelirsizMesaji(sonHata), MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
        SepetYukle();
        break;
    }
}

int SepetSayfasi::gizliSeciliSatirSayisi() const
{
    const int sec = m_sepet.fieldIndex(secAlani);
    if (sec < 0 || m_grid->dataSet() != &m_sepet)
        return 0;
    // The grid's records are the dataset's rows; one the filters leave out has no row.
    int gizli = 0;
    for (int row = 0; row < m_sepet.recordCount(); ++row) {
        if (!m_sepet.isNull(row, sec) && m_sepet.asDouble(row, sec) == 1
            && m_grid->viewModel()->rowOfRecord(row) < 0)
            ++gizli;
    }
    return gizli;
}

// --- events -----------------------------------------------------------------------

void SepetSayfasi::keyPressEvent(QKeyEvent *event)
{
    // "Gönder" is the default button: a plain Enter that no child took presses it,
    // unless another push button has the focus, which then takes the Enter itself.
    // A focused radio button does not: clicking a cargo type again would reload
    // the cargo firms and lose the chosen one.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto *odakDugme = qobject_cast<QPushButton *>(focusWidget());
        (odakDugme && isAncestorOf(odakDugme) ? odakDugme : m_button1)->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SepetSayfasi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        SepetKolonlariDuzenle();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvan
