/*
 * Lists the customer's open order balances and lets the user delete a balance, change its quantity
 * or change its price. BakiyeAlalim fetches the rows on a pool thread through a clone of bagim,
 * replaces bakiyesepet in one step and writes the totals. Each later change of the focused row
 * makes odakDegisti fetch that order's footer on bagim. The context menu actions send their change
 * through degisiklikGonder, using a copy of the session in bilgi, and then reload the list.
 * kolonKurallariniUygula, called once by each opener before the first load, decides the extra
 * columns and the price action from the opening mode and the customer type.
 */
#include "account/bakiyesiparisler.h"

#include "account/bakiyedegistir.h"
#include "account/bakiyekurallari.h"
#include "account/fiyatdegistir.h"
#include "account/hesapcagrilari.h"
#include "account/modalgosterim.h"
#include "account/siparisaltpaneli.h"
#include "account/siparissatirkolonlari.h"
#include "account/siparistoplami.h"
#include "app/anapencerebaglami.h"
#include "app/mesajkutusu.h"
#include "app/pencereyukleme.h"
#include "app/picturelists.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"
#include "widgets/gridexport.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvan {

namespace {

// Screens wider than this get proportional column widths; narrower ones get a best fit (see
// kolonlariDuzenle).
constexpr int genisEkranSiniri = 1152;

// These helpers read a field of the focused row and rely on QVariant conversion, so a missing or
// null value reads as an empty string or 0.
QString metinDegeri(const Grid &grid, const char *alan)
{
    return grid.focusedValue(QString::fromLatin1(alan)).toString();
}

double sayiDegeri(const Grid &grid, const char *alan)
{
    return grid.focusedValue(QString::fromLatin1(alan)).toDouble();
}

int tamsayiDegeri(const Grid &grid, const char *alan)
{
    return grid.focusedValue(QString::fromLatin1(alan)).toInt();
}

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(QWidget *parent)
    : QDialog(parent)
    , m_grid(new Grid(this))
    , m_alt(new SiparisAltPaneli(this))
{
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(0);
    duzen->addWidget(m_grid, 1);
    duzen->addWidget(aciklamaSeridi());
    duzen->addWidget(m_alt);

    siparisSatiriGridiHazirla(*m_grid, SiparisSatiriGorunumu::BakiyeSiparisleri);
    m_grid->installEventFilter(this);
    // Every change of focus can start a footer fetch on the connection.
    connect(m_grid, &Grid::focusedRecordChanged, this, &Tbakiyesiparisler::odakDegisti);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Bakiyeyi Sil"), this, &Tbakiyesiparisler::B1Click);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Bakiye Değiştir"), this, &Tbakiyesiparisler::B2Click);
    m_menu->addSeparator();
    m_f1 = m_menu->addAction(QStringLiteral("Fiyat Değiştir"), this,
                             &Tbakiyesiparisler::F1Click);
    // Shown only for customer type 2 (see kolonKurallariniUygula).
    m_f1->setVisible(false);
    m_grid->setContextMenu(m_menu);

    connect(m_alt->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_alt->Button2, &QPushButton::clicked, this,
            [this] { saveGridAsExcel(this, *m_grid); });

    ekranAlani = [this] {
        // The window's own screen, else the primary one, with a fixed 1280×1024 fallback when
        // there is none.
        const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
        return ekran ? ekran->geometry() : QRect(0, 0, 1280, 1024);
    };
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

QWidget *Tbakiyesiparisler::aciklamaSeridi()
{
    auto *serit = new QWidget(this);
    auto *duzen = new QHBoxLayout(serit);
    duzen->setContentsMargins(6, 2, 6, 2);
    duzen->setSpacing(2);
    duzen->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), serit));
    // Each status index from 0 to 5 gets that entry's picture from the status image list, followed
    // by its caption.
    const GridImageList resimler = durumImageList();
    const QList<QPair<int, QString>> aciklamalar = {
        {0, QStringLiteral(" Yok  ")},
        {1, QStringLiteral(" Stok mevcut  ")},
        {2, QStringLiteral(" Telefon Açınız  ")},
        {3, QStringLiteral(" Yolda  ")},
        {4, QStringLiteral(" Özel Sipariş  ")},
        {5, QStringLiteral(" Tedarik Sürecinde ")},
    };
    for (const auto &aciklama : aciklamalar) {
        auto *resim = new QLabel(serit);
        resim->setPixmap(resimler.pixmap(aciklama.first));
        duzen->addWidget(resim);
        duzen->addWidget(new QLabel(aciklama.second, serit));
    }
    duzen->addStretch();
    return serit;
}

void Tbakiyesiparisler::kolonKurallariniUygula(BakiyeAcilisi acilis, int musteriTipi)
{
    // Worked cases: type 2 adds ILKFIYAT and the price action. Customer selection opens ELDEKI,
    // ALINANSIPARIS and VERILENSIPARIS for every type. On the tab page, only types 1 and 2 get
    // those three. "Bakiyeleriniz" with type 1 or 2 gets ELDEKI only. Type 3 loses DURUM
    // everywhere except customer selection.
    if (musteriTipi == 2) {
        kolonuAc(*m_grid, QStringLiteral("ILKFIYAT"));
        m_f1->setVisible(true);
    }
    const bool satici = musteriTipi == 1 || musteriTipi == 2;
    if (acilis == BakiyeAcilisi::CariSecimi || (satici && acilis == BakiyeAcilisi::SekmeSayfasi)) {
        kolonuAc(*m_grid, QStringLiteral("ELDEKI"));
        kolonuAc(*m_grid, QStringLiteral("ALINANSIPARIS"));
        kolonuAc(*m_grid, QStringLiteral("VERILENSIPARIS"));
    } else if (satici && acilis == BakiyeAcilisi::Bakiyeleriniz) {
        kolonuAc(*m_grid, QStringLiteral("ELDEKI"));
    }
    if (musteriTipi == 3 && acilis != BakiyeAcilisi::CariSecimi)
        kolonuKapat(*m_grid, QStringLiteral("DURUM"));
}

bool Tbakiyesiparisler::BakiyeAlalim()
{
    DataSet yeni;
    const int carino = bilgi ? bilgi->CARINO() : 0;
    // The call runs on a clone of bagim (which may be the main connection itself),
    // so nothing the UI thread uses is touched by the pool thread. The opener is
    // busy until the first load; afterwards (a reload after a change) the window
    // itself is.
    const std::shared_ptr<ServerConnection> klon = bagim->clone();
    const QPointer<Tbakiyesiparisler> self(this);
    const TSonucBilgisi *oturum = bilgi;
    // The parent is the busy widget while the window is still hidden, as on the first load; once
    // it is shown, or when it has no parent, the window itself is.
    QWidget *soran = isVisible() || !parentWidget() ? this : parentWidget();
    // The pool lambda holds its own copy of the clone's shared pointer, so the clone lives as long
    // as the load.
    const bool yuklendi = arkaPlandaYukle(soran, [klon, &yeni, carino] {
        acipTabloYukle(*klon, [carino](TServerMethods1Client &proxy) {
            return proxy.BakiyelerVer2(carino);
        }, yeni);
    }, [self, oturum, carino] { return self && (!oturum || oturum->CARINO() == carino); });
    if (!yuklendi)
        return false;
    // A malformed answer leaves the list as it was.
    siparisSatirlariniDenetle(yeni);
    // The fresh rows replace the list in one step; the focus moves to the first
    // line, whose order's footer is fetched then.
    m_yukleniyor = true;
    m_grid->detach();
    bakiyesepet.assignFrom(std::move(yeni));
    m_grid->attach(&bakiyesepet);
    m_yukleniyor = false;
    // Resetting m_dipKaydi makes the next call fetch the footer even when the focus lands on the
    // same row index as before.
    m_dipKaydi = -1;
    kolonlariDuzenle();
    BakiyeToplamlari();
    odakDegisti(m_grid->focusedRecord());
    return true;
}

void Tbakiyesiparisler::BakiyeToplamlari()
{
    m_alt->toplamlariYaz(siparisToplamMetinleri(SepetHesapla(bakiyesepet)));
    // This writes whatever footer is current; odakDegisti replaces it right after a load.
    m_alt->dipYaz(m_asagi, false);
}

void Tbakiyesiparisler::odakDegisti(int kayit)
{
    // Once per change of the focused line (the view may report the same line twice).
    if (m_yukleniyor || kayit < 0 || kayit == m_dipKaydi || !bagim)
        return;
    m_dipKaydi = kayit;
    const QVariant idno = m_grid->recordValue(kayit, QStringLiteral("IDNO"));
    // The footer shown is always the focused line's: without an answer for it,
    // the previous line's footer is cleared.
    m_asagi = TSiparisDipAyrinti();
    // This fetch runs on bagim itself, on the UI thread, and waits for the answer. Errors are
    // reported, and the cleared footer is still written below.
    hataRaporuyla([&] {
        bagim->open();
        BaglantiKapatici kapatici(*bagim);
        TServerMethods1Client proxy(*bagim);
        if (const TSiparisDipAyrinti *dip = proxy.SiparisAytintisiDip(0, idno.toInt()))
            m_asagi.Kopyala(*dip);
    });
    m_alt->dipYaz(m_asagi, false);
}

void Tbakiyesiparisler::reject()
{
    // When embedded without a border on the Bakiyeler page, the window is not a window, and Escape
    // does nothing.
    if (isWindow())
        QDialog::reject();
}

void Tbakiyesiparisler::Goster()
{
    // Left edge 50 on a full-width owner: the window is centred on its owner when
    // it is shown.
    const QRect ekran = ekranAlani();
    // For example, 1920×1080 gives 1820×930.
    resize(ekran.width() - 100, ekran.height() - 150);
}

void Tbakiyesiparisler::kolonlariDuzenle()
{
    m_grid->beginBatch();
    // The width of the screen, not of the window, picks the rule.
    if (ekranAlani().width() > genisEkranSiniri)
        m_grid->applyProportionalWidths(m_grid->width());
    else
        m_grid->bestFit();
    m_grid->endBatch();
}

bool Tbakiyesiparisler::eventFilter(QObject *nesne, QEvent *olay)
{
    if (nesne == m_grid && olay->type() == QEvent::Resize)
        kolonlariDuzenle();
    return QDialog::eventFilter(nesne, olay);
}

void Tbakiyesiparisler::degisiklikGonder(
    const std::function<void(TServerMethods1Client &, std::unique_ptr<TSonucBilgisi>)> &cagri)
{
    bagim->open();
    BaglantiKapatici kapatici(*bagim);
    TServerMethods1Client proxy(*bagim);
    // Each call gets its own copy of the session, whose ownership passes to the proxy call. bilgi
    // must be non-null; every caller checks it.
    cagri(proxy, bilgi->kopyasi());
}

void Tbakiyesiparisler::B1Click()
{
    if (m_grid->focusedRecord() < 0 || !bagim || !bilgi)
        return;
    // The row's values are read before the question box, while the focus is still on that row.
    const int stokno = tamsayiDegeri(*m_grid, "STOK_STOKNO");
    const int sirano = tamsayiDegeri(*m_grid, "SIRANO");
    const int satirNo = tamsayiDegeri(*m_grid, "STOKHAR_NO");
    const double miktar = sayiDegeri(*m_grid, "MIKTAR");
    const double kalan = sayiDegeri(*m_grid, "KALAN");
    const QString barkod = metinDegeri(*m_grid, "BARKOD");
    // For deleting, the default button is "Hayır", so a stray Enter keeps the balance.
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"),
                    MesajTipi::Soru, DugmeEvet | DugmeHayir, 0, DugmeHayir) != SonucEvet)
        return;
    // BakiyeSil
    hataRaporuyla([&] {
        degisiklikGonder([&](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k) {
            proxy.BakiyeDuzenle(std::move(k), stokno, sirano, satirNo, miktar, kalan, barkod);
        });
        // The list is reloaded only if the send did not throw.
        BakiyeAlalim();
    });
}

void Tbakiyesiparisler::B2Click()
{
    if (m_grid->focusedRecord() < 0 || !bagim || !bilgi)
        return;
    const int stokno = tamsayiDegeri(*m_grid, "STOK_STOKNO");
    const int sirano = tamsayiDegeri(*m_grid, "SIRANO");
    const int satirNo = tamsayiDegeri(*m_grid, "STOKHAR_NO");
    const QString barkod = metinDegeri(*m_grid, "BARKOD");
    // Here the default button is "Evet", unlike the delete question.
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                    MesajTipi::Soru, DugmeEvet | DugmeHayir, 0, DugmeEvet) != SonucEvet)
        return;

    Tbakiyedegistir pencere(this);
    pencere.barkod->setText(barkod);
    pencere.adi->setText(metinDegeri(*m_grid, "ACIKLAMA"));
    pencere.finishkod->setText(metinDegeri(*m_grid, "FINISHKOD"));
    pencere.marka->setText(metinDegeri(*m_grid, "MARKA"));
    pencere.model->setText(metinDegeri(*m_grid, "MODEL"));
    pencere.alinansiparis->setText(genelSayiMetni(sayiDegeri(*m_grid, "MIKTAR")));
    pencere.teslimedilen->setText(genelSayiMetni(sayiDegeri(*m_grid, "TESLIMEDILEN")));
    pencere.eskibakiye->setText(genelSayiMetni(sayiDegeri(*m_grid, "KALAN")));
    pencere.elimizde->setText(metinDegeri(*m_grid, "ELDEKI"));
    // The "Elimizde" value is shown for every customer type except 0.
    pencere.elimizde->setVisible(bilgi->MusteriTipi() != 0);
    // The balance is read again after the dialog is accepted, so the value sent is the one the
    // spin box confirmed.
    if (modalGoster(pencere) != QDialog::Accepted || !pencere.bakiyeyiOku())
        return;
    const double yeniBakiye = pencere.adet->value();
    // BakiyeyiDegistir
    const bool tamam = hataRaporuyla([&] {
        degisiklikGonder([&](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k) {
            // The new balance goes as both quantity arguments.
            proxy.BakiyeDegistir(std::move(k), stokno, sirano, satirNo, yeniBakiye, yeniBakiye,
                                 barkod);
        });
        BakiyeAlalim();
    });
    // The confirmation appears only when hataRaporuyla returns true for the send and the reload.
    if (tamam)
        MesajKutusu(QStringLiteral("Bakiye Değiştirildi !"), MesajTipi::Bilgi, DugmeTamam, 0,
                    DugmeTamam);
}

void Tbakiyesiparisler::F1Click()
{
    if (m_grid->focusedRecord() < 0 || !bagim || !bilgi)
        return;
    const double miktar = sayiDegeri(*m_grid, "MIKTAR");
    const int sirano = tamsayiDegeri(*m_grid, "SIRANO");
    const int satirNo = tamsayiDegeri(*m_grid, "STOKHAR_NO");
    const QString barkod = metinDegeri(*m_grid, "BARKOD");

    Tfiyatdegistir pencere(this);
    pencere.setFiyat(sayiDegeri(*m_grid, "BIRIMFIYAT"));
    pencere.setIskonto(sayiDegeri(*m_grid, "INDIRIMORANI1"));
    // The price dialog's values are read again after it is accepted, and are used only when that
    // read succeeds.
    if (modalGoster(pencere) != QDialog::Accepted || !pencere.degerleriOku())
        return;
    const double oran = pencere.iskonto();
    const double fiyat = pencere.fiyat();
    // FiyatiDegistir
    const QPointer<Tbakiyesiparisler> self(this);
    const bool tamam = hataRaporuyla([&] {
        degisiklikGonder([&](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k) {
            proxy.BakiyeFiyatDegistir(std::move(k), 0, sirano, satirNo, miktar, miktar, barkod,
                                      fiyat, oran);
        });
        BakiyeAlalim();
    });
    if (tamam && self) {
        QMessageBox kutu(QMessageBox::Information, QStringLiteral("Bilgi"),
                         QStringLiteral("Fiyat Değiştirildi !"), QMessageBox::Ok, this);
        modalGoster(kutu);
    }
}

void BakiyeSiparisleriAc(AnaPencereBaglami &ana)
{
    Tbakiyesiparisler pencere(ana.pencere());
    pencere.bagim = &ana.bagc();
    pencere.bilgi = &ana.sbilgi();
    pencere.kolonKurallariniUygula(BakiyeAcilisi::Bakiyeleriniz, ana.sbilgi().MusteriTipi());
    bool yuklendi = false;
    if (!hataRaporuyla([&] { yuklendi = pencere.BakiyeAlalim(); }) || !yuklendi)
        return;
    // The window is sized only when the load succeeded, just before it is shown modally.
    pencere.Goster();
    modalGoster(pencere);
}

void cariBakiyeSiparisleriniGoster(QWidget *sahip, ServerConnection &baglanti,
                                   const TSonucBilgisi &bilgi, int cariNo)
{
    // A copy of the session with its customer replaced, so another customer's balances load
    // without changing the session. It is declared before the window, so it outlives the window,
    // which points to it through bilgi.
    std::unique_ptr<TSonucBilgisi> kopya = bilgi.kopyasi();
    kopya->setCARINO(cariNo);
    Tbakiyesiparisler pencere(sahip);
    pencere.bagim = &baglanti;
    pencere.bilgi = kopya.get();
    // Shown maximized, so Goster's size rule is not used here.
    pencere.setWindowState(Qt::WindowMaximized);
    pencere.kolonKurallariniUygula(BakiyeAcilisi::CariSecimi, kopya->MusteriTipi());
    bool yuklendi = false;
    if (!hataRaporuyla([&] { yuklendi = pencere.BakiyeAlalim(); }) || !yuklendi)
        return;
    modalGoster(pencere);
}

} // namespace orvan
