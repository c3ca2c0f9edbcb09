/*
 * Builds a modal dialog that shows one invoice's lines in a grid, with the document's header
 * fields and its totals underneath. FaturaAc drives the flow. It creates the dialog on its own
 * stack and loads two datasets in the background on a clone of the main connection: the lines into
 * fatura and the totals into alt. It then checks the total fields and calls EnIyile, which
 * attaches the lines to the grid, fills the labels and sizes the window, before showing the
 * dialog. The labels only ever read the first record of each dataset.
 */
#include "account/ayrintifatura.h"

#include "account/hesapcagrilari.h"
#include "account/modalgosterim.h"
#include "app/anapencerebaglami.h"
#include "app/datasetchecks.h"
#include "app/moneyformat.h"
#include "app/pencereyukleme.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"
#include "widgets/gridheader.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvan {

namespace {

// Column order here is the grid's order. Yes columns are shown, User columns can be chosen by the
// user, and No columns are also marked not offered. Every width is passed as 0.
QVector<GridColumn> faturaKolonlari()
{
    const GridShown Evet = GridShown::Yes;
    const GridShown Kullanici = GridShown::User;
    const GridShown Hayir = GridShown::No;
    QVector<GridColumn> k;
    auto ekle = [&k](const char *alan, const QString &baslik, GridShown gorunum) {
        GridColumn c = GridColumn::text(QString::fromLatin1(alan), baslik, 0, gorunum);
        if (gorunum == GridShown::No)
            c.offered = false;
        k << c;
    };
    ekle("OEMNO", QStringLiteral("Oem No"), Evet);
    ekle("STOKADI", QStringLiteral("Açıklama"), Evet);
    ekle("FINISHKOD", QStringLiteral("Finish Kod"), Evet);
    ekle("MARKA", QStringLiteral("Marka"), Evet);
    ekle("MODEL", QStringLiteral("Model"), Evet);
    ekle("ANAGRUP", QStringLiteral("Ana Grup"), Evet);
    ekle("BIRIM", QStringLiteral("Birim"), Evet);
    ekle("STOKHAR_MIKTAR", QStringLiteral("Miktar"), Evet);
    ekle("STOKHAR_TLBIRIMFIYATI", QStringLiteral("Birim Fiyat"), Evet);
    ekle("STOKHAR_TLTUTAR", QStringLiteral("Tutar"), Evet);
    ekle("STOKHAR_INDIRIM1", QStringLiteral("%İnd1 "), Evet);
    ekle("STOKHAR_INDIRIM2", QStringLiteral("%İnd2"), Evet);
    ekle("KDV", QStringLiteral("Kdv"), Evet);
    ekle("STOKHAR_TOPLAMINDIRIM", QStringLiteral("İndirim Tutarı"), Evet);
    ekle("STOKHAR_TOPLAMMASRAF", QStringLiteral("Masraf Toplamı"), Evet);
    ekle("STOKHAR_NETTLBIRIMFIYATI", QStringLiteral("Net Birim Fiyat"), Evet);
    ekle("STOKHAR_NETTLTUTAR", QStringLiteral("Net Tutar"), Evet);

    ekle("OZELKOD", QStringLiteral("Özel Kod"), Kullanici);
    ekle("BARKOD", QStringLiteral("Barkod"), Kullanici);
    ekle("STOKHAR_HAREKETTARIHI", QStringLiteral("Tarih"), Kullanici);
    ekle("STOKHAR_HAREKETTIPI2", QStringLiteral("Türü"), Kullanici);
    ekle("EVRAKNO", QStringLiteral("Evrak No"), Kullanici);
    ekle("STOKHAR_TLVERGI", QStringLiteral("Vergi"), Kullanici);
    ekle("IRSALIYEEVRAKNO", QStringLiteral("İrsaliye No"), Kullanici);
    ekle("STOKHAR_IRSTARIHI", QStringLiteral("İrsaliye Tarihi"), Kullanici);
    ekle("SATIRACIKLMASI", QStringLiteral("Açıklama"), Kullanici);
    ekle("STOKHAR_SAAT", QStringLiteral("Saat"), Kullanici);
    ekle("STOKHAR_VADE", QStringLiteral("Vade(Gün)"), Kullanici);
    ekle("SIPARISEVRAKNO", QStringLiteral("Sipariş EvrakNo"), Kullanici);
    ekle("SIPARISTARIHI", QStringLiteral("Sipariş Tarihi"), Kullanici);
    ekle("IRSALIYETIP2", QStringLiteral("İrsaliye Tipi"), Kullanici);

    // Adds the six hidden discount columns STOKHAR_INDIRIM3 to STOKHAR_INDIRIM8, titled %İnd3 to
    // %İnd8.
    for (int n = 3; n <= 8; ++n) {
        const QByteArray alan = "STOKHAR_INDIRIM" + QByteArray::number(n);
        ekle(alan.constData(), QStringLiteral("%İnd") + QString::number(n), Hayir);
    }
    ekle("STOKHAR_DOVIZBIRIMFIYATI", QStringLiteral("Döviz Birim Fiyat"), Hayir);
    ekle("STOKHAR_DOVIZVERGI", QStringLiteral("Döviz Vergi"), Hayir);
    ekle("STOKHAR_DOVIZTUTAR", QStringLiteral("Döviz Tutar"), Hayir);
    ekle("STOKHAR_PARTI", QStringLiteral("Parti"), Hayir);
    ekle("STOKHAR_BEDEN", QStringLiteral("Beden"), Hayir);
    ekle("STOKHAR_RENK", QStringLiteral("Renk"), Hayir);
    ekle("STOKHAR_MASRAF1", QStringLiteral("%Masraf1"), Hayir);
    ekle("STOKHAR_MASRAF2", QStringLiteral("%Masraf2"), Hayir);
    ekle("STOKHAR_DOVIZTOPLAMINDIRIM", QStringLiteral("Döviz İndirim Tutar"), Hayir);
    ekle("STOKHAR_DOVIZTOPLAMMASRAF", QStringLiteral("Döviz Masraf Tutarı"), Hayir);
    ekle("STOKHAR_NETDOVIZBIRIMFIYATI", QStringLiteral("Net Döviz Birim Fiyat"), Hayir);
    ekle("STOKHAR_NETDOVIZTUTAR", QStringLiteral("Net Döviz Tutar"), Hayir);
    ekle("STOKHAR_KURTL", QStringLiteral("KurTL"), Hayir);
    ekle("SATICIADI", QStringLiteral("Satıcısı"), Hayir);
    // These fields stay in the column list with an empty title and hidden.
    for (const char *alan : {"SIPARISTIPI", "IRSALIYETIPINO", "STOKCARIKOD", "SUBE_NO",
                             "STOKHAR_CARINO", "KUR_KURSIMGE", "URETICIKODU", "DPKOD", "ENADI",
                             "PKOD", "BELGENO", "IDNO"})
        ekle(alan, QString(), Hayir);
    return k;
}

// Plain text keeps server values from being taken as rich text; the minimum width keeps the value
// columns from collapsing.
QLabel *deger(QWidget *sahip, Qt::Alignment hiza = Qt::AlignLeft)
{
    auto *etiket = new QLabel(sahip);
    etiket->setTextFormat(Qt::PlainText);
    etiket->setAlignment(hiza | Qt::AlignVCenter);
    etiket->setMinimumWidth(110);
    return etiket;
}

// Reads only record 0. A missing field or an empty dataset gives an empty string.
QString alanMetni(const DataSet &veri, const char *alan)
{
    const int sutun = veri.fieldIndex(QString::fromLatin1(alan));
    if (sutun < 0 || veri.recordCount() == 0)
        return QString();
    return veri.displayText(0, sutun);
}

// A missing field or an empty dataset counts as 0, so the label still shows a zero amount from
// paraMetni rather than staying blank.
QString alanTutari(const DataSet &veri, const char *alan)
{
    const int sutun = veri.fieldIndex(QString::fromLatin1(alan));
    const double tutar = sutun < 0 || veri.recordCount() == 0 ? 0 : veri.asDouble(0, sutun);
    return paraMetni(tutar);
}

} // namespace

Tayrinti_fatura::Tayrinti_fatura(QWidget *parent)
    : QDialog(parent)
    , m_grid(new Grid(this))
{
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(m_grid, 1);

    // The columns are set up here, before any data exists; EnIyile attaches the dataset later.
    m_grid->setColumns(faturaKolonlari());
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setFooterVisible(true);
    // The footer counts rows by OEMNO and sums STOKHAR_MIKTAR.
    m_grid->setFooterCount(QStringLiteral("OEMNO"));
    m_grid->setFooterSums({QStringLiteral("STOKHAR_MIKTAR")});

    auto *altBolum = new QHBoxLayout;
    altBolum->setContentsMargins(4, 4, 4, 4);
    auto *bilgiler = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    auto *bilgiDuzeni = new QFormLayout(bilgiler);
    _tarih = deger(bilgiler);
    _evrakcinsi = deger(bilgiler);
    _saticiadi = deger(bilgiler);
    _evrakno = deger(bilgiler);
    _vadegun = deger(bilgiler);
    bilgiDuzeni->addRow(QStringLiteral("Tarih:"), _tarih);
    bilgiDuzeni->addRow(QStringLiteral("Evrak Cinsi:"), _evrakcinsi);
    bilgiDuzeni->addRow(QStringLiteral("Temsilci:"), _saticiadi);
    bilgiDuzeni->addRow(QStringLiteral("Evrak No:"), _evrakno);
    bilgiDuzeni->addRow(QStringLiteral("Vade (Gün):"), _vadegun);
    altBolum->addWidget(bilgiler);
    altBolum->addStretch();

    auto *toplamlar = new QGroupBox(this);
    auto *toplamDuzeni = new QFormLayout(toplamlar);
    aratoplaml = deger(toplamlar, Qt::AlignRight);
    indiriml = deger(toplamlar, Qt::AlignRight);
    nettutarl = deger(toplamlar, Qt::AlignRight);
    vergil = deger(toplamlar, Qt::AlignRight);
    geneltoplaml = deger(toplamlar, Qt::AlignRight);
    toplamDuzeni->addRow(QStringLiteral("Toplam:"), aratoplaml);
    toplamDuzeni->addRow(QStringLiteral("İndirim Toplam:"), indiriml);
    toplamDuzeni->addRow(QStringLiteral("Ara Toplam:"), nettutarl);
    toplamDuzeni->addRow(QStringLiteral("Vergi:"), vergil);
    toplamDuzeni->addRow(QStringLiteral("Genel Toplam:"), geneltoplaml);
    altBolum->addWidget(toplamlar);

    auto *dugmeler = new QVBoxLayout;
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    auto *excel = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    dugmeler->addWidget(kapat);
    dugmeler->addWidget(excel);
    dugmeler->addStretch();
    altBolum->addLayout(dugmeler);
    duzen->addLayout(altBolum);
    // With auto-default off, pressing Enter in the dialog presses neither Kapat nor the Excel
    // button.
    kapat->setAutoDefault(false);
    excel->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    connect(excel, &QPushButton::clicked, this, [this] { saveGridAsExcel(this, *m_grid); });

    // The owner's screen is used first, then the primary screen, then a fixed 1280×1024 area when
    // there is no screen. EnIyile sizes the window from this.
    ekranAlani = [this] {
        const QScreen *ekran = parentWidget() && parentWidget()->screen()
            ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        return ekran ? ekran->geometry() : QRect(0, 0, 1280, 1024);
    };
}

Tayrinti_fatura::~Tayrinti_fatura() = default;

// Runs only after fatura and alt have been loaded. The order is: format, attach, fit columns to
// content, then switch to stretch.
void Tayrinti_fatura::EnIyile()
{
    FloatBicimle(fatura);
    m_grid->attach(&fatura);
    m_grid->bestFit();
    // Then the columns share the grid's width.
    m_grid->header()->setSectionResizeMode(QHeaderView::Stretch);

    aratoplaml->setText(alanTutari(alt, "TOPLAM"));
    indiriml->setText(alanTutari(alt, "TOPLAMINDIRIM"));
    nettutarl->setText(alanTutari(alt, "MATRAH"));
    vergil->setText(alanTutari(alt, "KDVTUTAR"));
    geneltoplaml->setText(alanTutari(alt, "KDVDAHIL"));

    _tarih->setText(alanMetni(fatura, "STOKHAR_HAREKETTARIHI"));
    _evrakcinsi->setText(alanMetni(fatura, "STOKHAR_HAREKETTIPI2"));
    _saticiadi->setText(alanMetni(fatura, "SATICIADI"));
    _evrakno->setText(alanMetni(fatura, "EVRAKNO"));
    _vadegun->setText(alanMetni(fatura, "STOKHAR_VADE"));

    // Left edge 40 on a full-width owner: centred on its owner when shown.
    const QRect ekran = ekranAlani();
    // On a 1920×1080 screen this gives 1840×930: 40 px spare on each side, and 150 px less height.
    resize(ekran.width() - 80, ekran.height() - 150);
}

void FaturaAc(AnaPencereBaglami &ana, int idno)
{
    // Lives on the stack for the whole call; modalGoster below returns only when the dialog
    // closes, and the dialog is destroyed at the end of FaturaAc.
    Tayrinti_fatura pencere(ana.pencere());
    const TSonucBilgisi &oturum = ana.sbilgi();
    // Captured before loading. The third argument to arkaPlandaYukle compares the session's
    // current CARINO with this value, and when yuklendi comes back false nothing is shown.
    const int carino = oturum.CARINO();
    hataRaporuyla([&] {
        // FaturaUstAl, then FaturaAltAl, on a clone of the main connection on a
        // pool thread; the window's datasets are not attached yet.
        const std::shared_ptr<ServerConnection> klon = ana.bagc().clone();
        // klon owns the cloned connection and lives until the end of this lambda, which covers the
        // whole background load.
        ServerConnection &baglanti = *klon;
        const bool yuklendi = arkaPlandaYukle(ana.pencere(), [&] {
            baglanipTabloYukle(baglanti, [carino, idno](TServerMethods1Client &proxy) {
                return proxy.FaturaGetir(carino, idno);
            }, pencere.fatura);
            baglanipTabloYukle(baglanti, [idno](TServerMethods1Client &proxy) {
                return proxy.FaturaAltGetir(idno);
            }, pencere.alt);
        }, [&oturum, carino] { return oturum.CARINO() == carino; });
        if (!yuklendi)
            return;
        // Checks the same five total fields that EnIyile writes into the labels.
        tutarAlanlariniDenetle(pencere.alt, {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR",
                                             "KDVDAHIL"},
                               QStringLiteral("fatura toplamları"), true);
        // Runs only after both loads have succeeded and the totals have been checked.
        pencere.EnIyile();
        modalGoster(pencere);
    });
}

} // namespace orvan
