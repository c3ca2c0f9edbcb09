/*
 * Builds the main window and runs its server-driven side information. The constructor assembles
 * the window from top to bottom (header, upper banner, search bar, tab pages, legend strip, bottom
 * panel), then the menu and the keyboard. FormCreate fills the session record with this machine's
 * identity, points the main connection at the application server, runs the login and role layout,
 * starts the background start-up refresh and registers a notification callback that reruns the
 * same refresh. Each side-information step opens its own clone of the main connection, calls the
 * server proxy, closes the clone and hands the result to the UI thread through uiDa. Pages plug in
 * through sayfaYerlestir and the std::function hooks; every hook is tested before it is called, so
 * an unset one does nothing.
 */
#include "anapencere.h"
#include "widgets/sunucuresmi.h"

#include "adresler.h"
#include "anabilgi.h"
#include "girisformu.h"
#include "kabukac.h"
#include "machineidentity.h"
#include "mesajkutusu.h"
#include "processend.h"
#include "rolduzeni.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/buildsettings.h"
#include "server/callbackchannel.h"
#include "server/resultcopy.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "theme.h"
#include "widgets/badgetabwidget.h"
#include "widgets/bannerview.h"
#include "widgets/busyindicator.h"
#include "widgets/buyukharfedit.h"
#include "widgets/picturestrip.h"
#include "widgets/ticker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvan {

namespace {

// Indexed by tab position, so the order must match the Sayfa enum; sayfalariKur pairs entry i with
// static_cast<Sayfa>(i).
const char *const sekmeResimleri[sayfaSayisi] = {
    "tab-stoklistesi", "tab-sepet",      "tab-onceki",    "tab-ekstre",   "tab-yeniler",
    "tab-kampanyali",  "tab-duyuru",     "tab-bakiyeler", "tab-sanalpos",
};

// The enum value is used at once as the index into m_kaplar, m_gosterildi and m_mesgul and as the
// tab index, which holds because sayfalariKur adds the tabs in enum order.
int sira(Sayfa sayfa)
{
    return static_cast<int>(sayfa);
}

} // namespace

QString sayfaAdi(Sayfa sayfa)
{
    switch (sayfa) {
    case Sayfa::StokListesi: return QStringLiteral("Stok Listesi");
    case Sayfa::Sepet: return QStringLiteral("Sepet");
    case Sayfa::OncekiSiparisler: return QStringLiteral("Önceki Siparişler");
    case Sayfa::CariEkstre: return QStringLiteral("Cari Ekstre");
    case Sayfa::YeniStoklar: return QStringLiteral("Yeni Stoklar");
    case Sayfa::KampanyaliStoklar: return QStringLiteral("Kampanyalı Stoklar");
    case Sayfa::Duyurular: return QStringLiteral("Duyurular");
    case Sayfa::Bakiyeler: return QStringLiteral("Bakiyeler");
    case Sayfa::SanalPos: return QStringLiteral("Sanal Pos");
    }
    // Reached only for a value outside the listed pages; the caller then gets an empty title.
    return QString();
}

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , m_kanal(std::make_unique<CallbackChannelManager>())
{
    setWindowTitle(QStringLiteral("Orvan Otomotiv B2B Programı"));
    setFont(windowFont());

    auto *merkez = new QWidget(this);
    auto *dikey = new QVBoxLayout(merkez);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(0);
    // basligiKur must run before menuyuKur, which attaches the general menu to the Button3 created
    // here.
    dikey->addWidget(basligiKur());
    bannerust = new BannerView(merkez);
    bannerust->setAccessibleName(QStringLiteral("Üst banner"));
    bannerust->setFitHeightToPicture(true);
    dikey->addWidget(bannerust);
    dikey->addWidget(aramaCubugunuKur());
    sayfalariKur();
    dikey->addWidget(m_sayfalar, 1);
    dikey->addWidget(aciklamaSeridiniKur());
    dikey->addWidget(altPaneliKur());
    setCentralWidget(merkez);
    menuyuKur();
    klavyeyiKur();
    resize(1366, 768);
}

TForm1::~TForm1()
{
    m_kanal->stop();
}

QWidget *TForm1::basligiKur()
{
    auto *baslik = new QWidget(this);
    baslik->setObjectName(QStringLiteral("anaBaslik"));
    baslik->setFixedHeight(100);
    auto *yatay = new QHBoxLayout(baslik);
    yatay->setContentsMargins(8, 0, 8, 0);

    auto *logo = new QLabel(baslik);
    // The pixmap is made at the screen's pixel ratio so the logo stays sharp on scaled displays.
    logo->setPixmap(appPixmap(QStringLiteral("logo"), QSize(230, 84), devicePixelRatioF()));
    yatay->addWidget(logo);
    yatay->addSpacing(12);

    auto *izgara = new QGridLayout;
    izgara->setVerticalSpacing(2);
    const QStringList basliklar = {QStringLiteral("Kullanıcı: "), QStringLiteral("Firma: "),
                                   QStringLiteral("Temsilci: ")};
    // Addresses of the three member pointers, so the loop can create each value label and store it
    // in its member: row 0 the user, row 1 the firm, row 2 the salesperson, matched to basliklar
    // by index.
    QLabel **degerler[3] = {&kullanicilbl, &cariadilbl, &saticilbl};
    for (int i = 0; i < 3; ++i) {
        auto *ad = new QLabel(basliklar[i], baslik);
        ad->setObjectName(QStringLiteral("baslikEtiketi"));
        *degerler[i] = new QLabel(baslik);
        (*degerler[i])->setWordWrap(true);
        // Names come from the server: "<" and "&" are shown as they stand.
        (*degerler[i])->setTextFormat(Qt::PlainText);
        izgara->addWidget(ad, i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        izgara->addWidget(*degerler[i], i, 1);
    }
    // Only the value column stretches, so the values take the width the logo, banner and menu
    // button leave.
    izgara->setColumnStretch(1, 1);
    yatay->addLayout(izgara, 1);

    bannerana = new BannerView(baslik);
    bannerana->setAccessibleName(QStringLiteral("Ana banner"));
    // Matches the header's 100-pixel height and the size the default picture is made at.
    bannerana->setFixedSize(409, 100);
    bannerana->setStretch(true);
    bannerana->setDefaultPicture(
        appPixmap(QStringLiteral("banner-varsayilan"), QSize(409, 100), devicePixelRatioF()));
    yatay->addWidget(bannerana);

    Button3 = new QToolButton(baslik);
    Button3->setIcon(appIcon(QStringLiteral("menu")));
    Button3->setIconSize(QSize(48, 48));
    Button3->setPopupMode(QToolButton::InstantPopup);
    Button3->setToolTip(QStringLiteral("Menü"));
    yatay->addWidget(Button3);
    return baslik;
}

QWidget *TForm1::aramaCubugunuKur()
{
    auto *cubuk = new QWidget(this);
    cubuk->setObjectName(QStringLiteral("aramaCubugu"));
    cubuk->setFixedHeight(35);
    auto *yatay = new QHBoxLayout(cubuk);
    yatay->setContentsMargins(8, 2, 8, 2);
    yatay->setSpacing(4);

    auto *ikon = new QLabel(cubuk);
    ikon->setPixmap(appPixmap(QStringLiteral("ara"), QSize(24, 24), devicePixelRatioF()));
    yatay->addWidget(ikon);

    araedit = new BuyukHarfEdit(cubuk);
    araedit->setFixedWidth(340);
    araedit->setFont(searchFont());
    araedit->setPlaceholderText(QStringLiteral("Parça no veya adı"));
    yatay->addWidget(araedit);

    SpeedButton2 = new QToolButton(cubuk);
    SpeedButton2->setIcon(appIcon(QStringLiteral("ara")));
    SpeedButton2->setToolTip(QStringLiteral("Ara"));
    SpeedButton2->setAutoRaise(true);
    yatay->addWidget(SpeedButton2);
    SpeedButton1 = new QToolButton(cubuk);
    SpeedButton1->setIcon(appIcon(QStringLiteral("temizle")));
    SpeedButton1->setToolTip(QStringLiteral("Temizle"));
    SpeedButton1->setAutoRaise(true);
    yatay->addWidget(SpeedButton1);

    musteritus = new QPushButton(appIcon(QStringLiteral("musteri")),
                                 QStringLiteral("Başka Cari Seç"), cubuk);
    // Hidden until RolDuzeniUygula shows it for a role that may pick another customer.
    musteritus->hide();
    connect(musteritus, &QPushButton::clicked, this, [this] {
        if (baskaCariSecIslemi)
            baskaCariSecIslemi();
    });
    yatay->addWidget(musteritus);

    // gifstokara, gifyeniler, gifkampanyali, gifduyuru, gifoncekiler, gifekstre
    const Sayfa yukleyenler[] = {Sayfa::StokListesi, Sayfa::YeniStoklar,
                                 Sayfa::KampanyaliStoklar, Sayfa::Duyurular,
                                 Sayfa::OncekiSiparisler, Sayfa::CariEkstre};
    // Only these six pages get a busy indicator; the other slots of m_mesgul stay null, which
    // mesgulGoster checks for.
    for (Sayfa s : yukleyenler) {
        auto *gif = new BusyIndicator(cubuk);
        gif->setFixedSize(24, 24);
        gif->setToolTip(sayfaAdi(s));
        gif->hide();
        m_mesgul[sira(s)] = gif;
        yatay->addWidget(gif);
    }
    yatay->addStretch(1);
    araedit->setFocus();
    return cubuk;
}

void TForm1::sayfalariKur()
{
    m_sayfalar = new BadgeTabWidget(this);
    m_sayfalar->setIconSize(QSize(32, 32));
    // Adding the containers in enum order is what makes tab index i and sira(page) the same
    // number.
    for (int i = 0; i < sayfaSayisi; ++i) {
        auto *kap = new QWidget(m_sayfalar);
        auto *duzen = new QVBoxLayout(kap);
        duzen->setContentsMargins(0, 0, 0, 0);
        m_kaplar[i] = kap;
        m_sayfalar->addTab(kap, appIcon(QString::fromLatin1(sekmeResimleri[i])),
                           sayfaAdi(static_cast<Sayfa>(i)));
    }
    // pageShown reports the container widget; the loop finds its page and runs that page's hook
    // only if one was installed.
    connect(m_sayfalar, &BadgeTabWidget::pageShown, this, [this](int, QWidget *sayfa) {
        for (int i = 0; i < sayfaSayisi; ++i) {
            if (m_kaplar[i] == sayfa && m_gosterildi[i])
                m_gosterildi[i]();
        }
    });
}

QWidget *TForm1::aciklamaSeridiniKur()
{
    auto *serit = new QWidget(this);
    serit->setObjectName(QStringLiteral("aciklamaSeridi"));
    serit->setFixedHeight(27);
    auto *yatay = new QHBoxLayout(serit);
    yatay->setContentsMargins(8, 0, 8, 0);
    yatay->setSpacing(2);
    auto *baslik = new QLabel(legendCaption(), serit);
    baslik->setFont(legendFont());
    yatay->addWidget(baslik);
    for (const LegendItem &oge : availabilityLegend()) {
        auto *resim = new QLabel(serit);
        resim->setPixmap(QIcon(oge.iconPath).pixmap(QSize(18, 18)));
        yatay->addWidget(resim);
        auto *metin = new QLabel(oge.text, serit);
        metin->setFont(legendFont());
        yatay->addWidget(metin);
    }
    yatay->addStretch(1);
    return serit;
}

QWidget *TForm1::altPaneliKur()
{
    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("altPanel"));
    Panel5->setFixedHeight(40);
    auto *dikey = new QVBoxLayout(Panel5);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(0);
    banneralt = new PictureStrip(Panel5);
    banneralt->setAccessibleName(QStringLiteral("Alt banner"));
    // The strip starts hidden at height 0, so the 40-pixel panel holds only the news line until
    // BannerREsimAlAlt gets a picture.
    banneralt->setFixedHeight(0);
    banneralt->hide();
    dikey->addWidget(banneralt, 1);
    kayanyazi = new Ticker(Panel5);
    kayanyazi->setFixedHeight(40);
    kayanyazi->setFont(tickerFont());
    kayanyazi->setSpacing(5);
    dikey->addWidget(kayanyazi);
    kayanyazi2 = new Ticker(Panel5);
    kayanyazi2->hide();
    dikey->addWidget(kayanyazi2);
    return Panel5;
}

void TForm1::menuyuKur()
{
    Genelmenu = new QMenu(this);
    M1 = Genelmenu->addAction(appIcon(QStringLiteral("mail")), QStringLiteral("Mail Gönder"));
    Genelmenu->addSeparator();
    N4 = Genelmenu->addAction(appIcon(QStringLiteral("sifre")),
                              QStringLiteral("Şifre Değiştirme İsteği"));
    Genelmenu->addSeparator();
    WebSitesi1 = Genelmenu->addAction(appIcon(QStringLiteral("web")),
                                      siteMenuMetni(firmaSiteHost()));
    Genelmenu->addSeparator();
    G1 = Genelmenu->addAction(appIcon(QStringLiteral("cikis")), QStringLiteral("Çıkış"));
    Genelmenu->addSeparator();
    R1 = Genelmenu->addAction(appIcon(QStringLiteral("rapor")), QStringLiteral("Raporlar"));
    // Hidden until the role layout allows the reports menu.
    R1->setVisible(false);
    Button3->setMenu(Genelmenu);

    connect(M1, &QAction::triggered, this, [this] {
        if (mailGonderIslemi)
            mailGonderIslemi();
    });
    connect(N4, &QAction::triggered, this, [this] {
        if (sifreIstegiIslemi)
            sifreIstegiIslemi();
    });
    connect(WebSitesi1, &QAction::triggered, this, &TForm1::WebSitesi1Click);
    // Closing through the menu goes through closeEvent, so it asks for confirmation too.
    connect(G1, &QAction::triggered, this, &QWidget::close);
    connect(R1, &QAction::triggered, this, [this] {
        if (raporlarIslemi)
            raporlarIslemi();
    });
}

void TForm1::WebSitesi1Click()
{
    kabukAc(QUrl(QStringLiteral("http://") + firmaSiteHost() + QStringLiteral("/")));
    // The search text is selected and focused again, so typing after the browser opens replaces
    // it.
    araedit->selectAll();
    araedit->setFocus();
}

bool TForm1::FormCreate()
{
    // Cleared so a repeated FormCreate starts with no announcement count and no advertisements
    // marked as seen.
    _acilisadet = 0;
    _acilisgoruldu = false;
    setWindowTitle(QStringLiteral("Orvan Otomotiv B2B Programı"));

    // A fresh record, then the machine identity, all set before the login dialog is built from the
    // record.
    m_sbilgi = TSonucBilgisi();
    m_sbilgi.setBilgiSayarAdi(BilgisayarAdiAl());
    m_sbilgi.setBilgisayarKullanici(KullaniciAdiAl());
    m_sbilgi.setIcip(IcIpAl());
    m_sbilgi.setBILGISAYARID(BilgisayarIDAl());

    // Host and port must be set before the login, which connects through this connection.
    m_bagc.setHostName(appServerHost());
    m_bagc.setPort(appServerPort());
    WebSitesi1->setText(siteMenuMetni(firmaSiteHost()));

    // A refused login has already gone through surecBitir; false comes back only when that call
    // returns.
    if (!GirisVeDuzen())
        return false;

    baslangicYenilemesi();

    // Set up only after a successful login, from the connection the login used; the callback holds
    // a QPointer, so a notification after the window is gone does nothing.
    m_kanal->setFromConnection(m_bagc);
    QPointer<TForm1> self(this);
    m_kanal->RegisterCallback(queuedUiCallback([self] {
        if (self)
            self->geriBildirimYenilemesi();
    }));
    return true;
}

bool TForm1::GirisVeDuzen()
{
    Tgirisform giris(m_bagc, m_sbilgi);
    // Any result other than Accepted, a dismissed dialog included, ends the process.
    if (giris.exec() != QDialog::Accepted) {
        surecBitir();
        return false;
    }
    RolDuzeniUygula();
    return true;
}

void TForm1::RolDuzeniUygula()
{
    // The customer type picks the flags for the extra customer button, the reports entry and the
    // campaign tab; rolDuzeniIslemi then lets the pages set their columns for the same type.
    const RolDuzeni d = rolDuzeni(m_sbilgi.MusteriTipi());
    musteritus->setVisible(d.baskaCariSec);
    R1->setVisible(d.raporlarMenusu);
    m_sayfalar->setTabVisible(sira(Sayfa::KampanyaliStoklar), d.kampanyaSayfasi);
    if (rolDuzeniIslemi)
        rolDuzeniIslemi(m_sbilgi.MusteriTipi());
}

// --- AnaPencereBaglami --------------------------------------------------------

void TForm1::sayfaBasligiYaz(Sayfa sayfa, const QString &baslik)
{
    // The caption is addressed by container widget, not tab index, so it stays right while tabs
    // are hidden.
    m_sayfalar->setCaption(m_kaplar[sira(sayfa)], baslik);
}

QString TForm1::sayfaBasligi(Sayfa sayfa) const
{
    return m_sayfalar->caption(m_kaplar[sira(sayfa)]);
}

void TForm1::sayfaGoster(Sayfa sayfa)
{
    // A page the role layout hides stays hidden: the tab widget would otherwise
    // show it when asked by code (a jump from an announcement, say).
    if (!sayfaGorunur(sayfa))
        return;
    m_sayfalar->setCurrentWidget(m_kaplar[sira(sayfa)]);
}

bool TForm1::sayfaGorunur(Sayfa sayfa) const
{
    return m_sayfalar->isTabVisible(sira(sayfa));
}

void TForm1::mesgulGoster(Sayfa sayfa, bool mesgul)
{
    // Null for Sepet, Bakiyeler and SanalPos, which have no indicator; the call then does nothing.
    if (BusyIndicator *gif = m_mesgul[sira(sayfa)])
        gif->setVisible(mesgul);
}

QLineEdit *TForm1::aramaKutusu()
{
    return araedit;
}

void TForm1::stokAra(const QString &metin)
{
    // The box is filled first so it shows the query the hook searches for.
    araedit->setText(metin);
    if (stokAramaIslemi)
        stokAramaIslemi(metin);
}

DataSet &TForm1::sepetVerisi()
{
    // Until the basket page installs its hook, callers get the window's own spare dataset.
    return sepetVerisiIslemi ? sepetVerisiIslemi() : m_sepetYedek;
}

void TForm1::sepetYukle()
{
    if (sepetYukleIslemi)
        sepetYukleIslemi();
}

void TForm1::sayfaYerlestir(Sayfa sayfa, QWidget *icerik, std::function<void()> gosterildi)
{
    // The content is reparented into the page's container and appended to its layout; the shown
    // hook replaces any earlier one, and the grids are named after the page title.
    QWidget *kap = m_kaplar[sira(sayfa)];
    icerik->setParent(kap);
    kap->layout()->addWidget(icerik);
    m_gosterildi[sira(sayfa)] = std::move(gosterildi);
    sayfaGridleriniAdlandir(kap, sayfaAdi(sayfa));
}

// --- exit ---------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent *event)
{
    // Every way of closing asks; "Evet" ends the process at once, nothing saved.
    event->ignore();
    // The event is ignored before asking, so "Hayır" or a dismissed box leaves the window open.
    if (MesajKutusu(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), MesajTipi::Soru,
                    DugmeEvet | DugmeHayir, 0, DugmeEvet)
        == SonucEvet) {
        surecBitir();
    }
}

// --- side information ---------------------------------------------------------

void TForm1::uiDa(const std::function<void()> &f)
{
    // On the UI thread f runs at once; a blocking queued call from there would wait on itself.
    // From another thread the caller waits until f has run, which keeps reference captures such as
    // &kopya in BalonYaz valid.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

void TForm1::AnaBilgiAl()
{
    uiDa([this] {
        kullanicilbl->setText(m_sbilgi.ADI());
        cariadilbl->setText(m_sbilgi.CariAdi());
        saticilbl->setText(temsilciMetni(m_sbilgi));
    });
}

void TForm1::KayanYaziAl()
{
    // A clone keeps the background call off the main connection; a failed connection leaves the
    // news line as it was.
    std::unique_ptr<ServerConnection> klon = m_bagc.clone();
    if (!Baglan(*klon, true))
        return;
    QString metin;
    {
        TServerMethods1Client proxy(*klon);
        // No catch here: an exception from the proxy leaves the method and reaches whoever called
        // the refresh, which geriBildirimYenilemesi reports.
        metin = proxy.KayanYaziGetir();
    }
    klon->close();
    uiDa([this, metin] { kayanyazi->setText(metin); });
}

// Callers read three outcomes: false leaves the banner as it was, true with boy 0 means the server
// sent none, true with boy above 0 carries the picture bytes.
bool TForm1::bannerOku(int hangisi, QByteArray &resim, qint64 &boy)
{
    std::unique_ptr<ServerConnection> klon = m_bagc.clone();
    if (!Baglan(*klon, true))
        return false;
    bool tamam = false;
    try {
        TServerMethods1Client proxy(*klon);
        boy = 0;
        // hangisi picks the call: 1 the main banner, 2 the upper, any other value the bottom.
        const QByteArray *akis = hangisi == 1   ? proxy.BannerResimVer(boy)
                                 : hangisi == 2 ? proxy.BannerResimVer2(boy)
                                                : proxy.BannerResimVer3(boy);
        // A size of 0 means no banner; a short stream is dropped silently.
        tamam = boy == 0 || copyStream(akis, boy, resim);
    } catch (const std::exception &) {
        // A failure of any std::exception kind is turned into false so the clone below is still
        // closed.
        tamam = false;
    }
    klon->close();
    return tamam;
}

void TForm1::BannerREsimAl()
{
    QByteArray resim;
    qint64 boy = 0;
    // Unlike the upper and bottom banners, a missing main banner leaves the current picture (or
    // the default from basligiKur) in place.
    if (!bannerOku(1, resim, boy) || boy == 0)
        return;
    uiDa([this, resim] { bannerana->setPictureData(resim); });
}

void TForm1::BannerREsimAlUst()
{
    QByteArray resim;
    qint64 boy = 0;
    if (!bannerOku(2, resim, boy))
        return;
    uiDa([this, resim, boy] {
        if (boy == 0)
            bannerust->clear();
        else
            bannerust->setPictureData(resim);
    });
}

void TForm1::BannerREsimAlAlt()
{
    QByteArray resim;
    qint64 boy = 0;
    if (!bannerOku(3, resim, boy))
        return;
    uiDa([this, resim, boy] {
        if (boy == 0) {
            // The server has withdrawn the bottom banner: the strip goes, and the
            // news line has the bottom panel, at its own height, to itself again.
            banneralt->clearPicture();
            banneralt->hide();
            banneralt->setFixedHeight(0);
            Panel5->setFixedHeight(40);
            return;
        }
        // A stream of 10 bytes or fewer, or one that does not decode to an image, leaves the strip
        // as it is.
        if (resim.size() <= 10)
            return;
        const QImage bitmap = altBannerResmi(resim);
        if (bitmap.isNull())
            return;
        banneralt->setPicture(bitmap);
        banneralt->show();
        // The panel grows by the picture's height above the 40-pixel news line: a 60-pixel picture
        // makes a 100-pixel panel.
        banneralt->setFixedHeight(bitmap.height());
        Panel5->setFixedHeight(bitmap.height() + 40);
    });
}

void TForm1::AcilisReklamAdetAl()
{
    // The count is read by the UI thread (opening advertisements): written there too.
    uiDa([this] { _acilisadet = 0; });
    std::unique_ptr<ServerConnection> klon = m_bagc.clone();
    if (!Baglan(*klon, true))
        return;
    try {
        TServerMethods1Client proxy(*klon);
        const int adet = proxy.AcilisReklamAdet();
        uiDa([this, adet] {
            _acilisadet = adet;
            sayfaBasligiYaz(Sayfa::Duyurular, sayiliBaslik(adet, QStringLiteral("Duyurular")));
        });
    } catch (const std::exception &) {
        // The count stays 0 and the caption as it was.
    }
    klon->close();
}

void TForm1::BalonYaz()
{
    // The session record is written on the UI thread (customer change): copied there.
    std::unique_ptr<TSonucBilgisi> kopya;
    // uiDa waits, so kopya is filled by the time the next line reads it.
    uiDa([this, &kopya] { kopya = m_sbilgi.kopyasi(); });
    // Counts asked for one customer are dropped when the session has moved on to
    // another by the time they arrive.
    const int cari = kopya->CARINO();
    std::unique_ptr<ServerConnection> klon = m_bagc.clone();
    if (!Baglan(*klon, true))
        return;
    DataSet sayilar;
    {
        TServerMethods1Client proxy(*klon);
        // The session copy is handed over here, which is why its customer number was read
        // beforehand.
        copyReader(*proxy.BalonGetir(std::move(kopya)), sayilar);
    }
    klon->close();
    // Columns 0, 1, 2 and 4 are read; each row posts its own update, so with several rows the last
    // one's counts stay, and with none the badges keep their captions.
    for (int satir = 0; satir < sayilar.recordCount(); ++satir) {
        const qint64 sepet = sayilar.value(satir, 0).toLongLong();
        const qint64 yeni = sayilar.value(satir, 1).toLongLong();
        const qint64 kampanya = sayilar.value(satir, 2).toLongLong();
        const double bakiye = sayilar.value(satir, 4).toDouble();
        uiDa([=] {
            // Compared on the UI thread, where the session record is written: counts asked for
            // customer 12 are dropped once the session shows customer 15.
            if (m_sbilgi.CARINO() != cari)
                return;
            sayfaBasligiYaz(Sayfa::Sepet, sayiliBaslik(sepet, QStringLiteral("Sepet")));
            sayfaBasligiYaz(Sayfa::YeniStoklar,
                            sayiliBaslik(yeni, QStringLiteral("Yeni Stoklar")));
            sayfaBasligiYaz(Sayfa::KampanyaliStoklar,
                            sayiliBaslik(kampanya, QStringLiteral("Kampanyalı")));
            sayfaBasligiYaz(Sayfa::Bakiyeler, bakiyeBasligi(bakiye));
        });
    }
}

void TForm1::rozetleriYenile()
{
    // Both the background task and the continuation check the QPointer, since the window may be
    // closed while BalonYaz is waiting on the server.
    QPointer<TForm1> self(this);
    Async([self] {
        if (self)
            self->BalonYaz();
    })->Await([self] {
        if (self)
            emit self->rozetlerYenilendi();
    });
}

void TForm1::yanBilgiYenile()
{
    // The steps run one after another, each on its own clone of the connection; header labels come
    // first, the tab badges last.
    AnaBilgiAl();
    KayanYaziAl();
    BannerREsimAl();
    BannerREsimAlUst();
    BannerREsimAlAlt();
    AcilisReklamAdetAl();
    BalonYaz();
}

void TForm1::baslangicYenilemesi()
{
    QPointer<TForm1> self(this);
    // The seven steps run in one background task, and the window is touched only in the
    // continuation after it finished.
    Async([self] {
        if (self)
            self->yanBilgiYenile();
    })->Await([self] {
        if (!self)
            return;
        if (self->isMinimized()) {
            // Only the minimized bit is cleared and maximized added; other state bits such as full
            // screen are kept.
            self->setWindowState((self->windowState() & ~Qt::WindowMinimized)
                                 | Qt::WindowMaximized);
            self->activateWindow();
        }
        if (self->acilisReklamGosterIslemi)
            self->acilisReklamGosterIslemi();
        emit self->baslangicYenilendi();
    });
}

void TForm1::GeriBildirimAlQue()
{
    QPointer<TForm1> self(this);
    // Posted to the application object's event loop, so the refresh runs later on the UI thread,
    // not inside the caller; the QPointer drops it if the window is gone by then.
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (self)
                self->geriBildirimYenilemesi();
        },
        Qt::QueuedConnection);
}

void TForm1::geriBildirimYenilemesi()
{
    // An exception stops the remaining steps and the advertisements and is reported once; only
    // std::exception is caught.
    try {
        yanBilgiYenile();
        if (acilisReklamGosterIslemi)
            acilisReklamGosterIslemi();
    } catch (const std::exception &e) {
        reportGeneralError(QString::fromUtf8(e.what()));
    }
    // Emitted on success and on failure alike, so anything waiting for the refresh always gets the
    // signal.
    emit geriBildirimYenilendi();
}

} // namespace orvan
