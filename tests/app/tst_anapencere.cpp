// The main window: what each user type sees, the exit confirmation, and, against
// the stand-in server, the whole start (login, header, badges) and the refresh
// that a server notification brings, also while a modal window is open.

#include "app/anapencere.h"
#include "istemcikurulumu.h"
#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "basket/sepetsayfasi.h"
#include "catalogue/kampanyalistoklarsayfasi.h"
#include "catalogue/stoklistesisayfasi.h"
#include "catalogue/yenistoklarsayfasi.h"
#include "app/ayardosyasi.h"
#include "app/girisformu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/callbackchannel.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "recordingserver.h"
#include "standinprocess.h"
#include "widgets/badgetabwidget.h"
#include "widgets/bannerview.h"
#include "widgets/picturestrip.h"
#include "widgets/ticker.h"
#include "widgets/buyukharfedit.h"
#include "widgets/grid.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

template<typename T>
T *sayfa(TForm1 &w, Sayfa s)
{
    return w.sayfaKabi(s)->findChild<T *>();
}

// Broadcasts on the notification channel until the window reports one: from
// then on its registration is in place (a broadcast before it reaches nobody).
// Each try waits long enough that no earlier broadcast arrives after it.
bool kanalKayitli(TForm1 &w, QSignalSpy &bildirim)
{
    std::unique_ptr<ServerConnection> klon = w.bagc().clone();
    for (int deneme = 0; deneme < 6; ++deneme) {
        try {
            klon->open();
            broadcastToChannel(*klon, QStringLiteral("Kozalak"),
                               QJsonValue(QStringLiteral("yenile")));
            klon->close();
        } catch (const ServerError &) {
            klon->close();
        }
        if (bildirim.count() > 0 || bildirim.wait(5000))
            return true;
    }
    return false;
}

} // namespace

class TstAnaPencere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rolDuzeni_data();
    void rolDuzeni();
    void cikisSorar();
    void klavyeIleSekmeler();
    void baslikSunucuMetniniDuzGosterir();
    void girisVeBildirim();
    void bannerlar();

private:
    QStringList m_mesajlar;
    int m_mesajCevabi = SonucTamam;
    int m_surecBitti = 0;
};

void TstAnaPencere::initTestCase()
{
    setBaglanWait([](int) {});
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return m_mesajCevabi;
    });
    setSurecBitirici([this] { ++m_surecBitti; });
}

void TstAnaPencere::rolDuzeni_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("satici");       // "Başka Cari Seç", Kalan, order columns, Raporlar
    QTest::addColumn<bool>("sepetDurum");   // the basket's "Durum"
    QTest::addColumn<bool>("kampanya");     // the campaign page and campaign columns

    QTest::newRow("satıcı 1") << 1 << true << true << true;
    QTest::newRow("satış müdürü 2") << 2 << true << true << true;
    QTest::newRow("bayi 3") << 3 << false << false << true;
    QTest::newRow("bayi 4") << 4 << false << true << false;
    QTest::newRow("tasarım 0") << 0 << false << true << true;
}

void TstAnaPencere::rolDuzeni()
{
    QFETCH(int, tip);
    QFETCH(bool, satici);
    QFETCH(bool, sepetDurum);
    QFETCH(bool, kampanya);

    TForm1 w;
    sayfalariBagla(w);
    w.sbilgi().setMusteriTipi(tip);
    w.RolDuzeniUygula();

    QCOMPARE(w.musteritus->isVisibleTo(&w), satici);
    QCOMPARE(w.R1->isVisible(), satici);
    QCOMPARE(w.sayfaGorunur(Sayfa::KampanyaliStoklar), kampanya);
    int sayfalar = 0;
    for (int i = 0; i < sayfaSayisi; ++i)
        sayfalar += w.sayfaGorunur(static_cast<Sayfa>(i)) ? 1 : 0;
    QCOMPARE(sayfalar, kampanya ? 9 : 8);
    if (!kampanya) {
        // Asked by code (an announcement's jump), a hidden page stays hidden.
        w.sayfaGoster(Sayfa::KampanyaliStoklar);
        QVERIFY(w.sayfalar()->currentWidget() != w.sayfaKabi(Sayfa::KampanyaliStoklar));
    }

    Grid *stok = sayfa<StokListesiSayfasi>(w, Sayfa::StokListesi)->grid();
    Grid *yeni = sayfa<YeniStoklarSayfasi>(w, Sayfa::YeniStoklar)->grid();
    Grid *kamp = sayfa<KampanyaliStoklarSayfasi>(w, Sayfa::KampanyaliStoklar)->grid();
    Grid *sepet = sayfa<SepetSayfasi>(w, Sayfa::Sepet)->grid();
    for (Grid *g : {stok, yeni, kamp, sepet})
        QCOMPARE(g->isColumnVisible(QStringLiteral("KALAN")), satici);
    for (Grid *g : {stok, yeni, kamp}) {
        QCOMPARE(g->isColumnVisible(QStringLiteral("ALINANSIPARIS")), satici);
        QCOMPARE(g->isColumnVisible(QStringLiteral("VERILENSIPARIS")), satici);
    }
    QCOMPARE(sepet->isColumnVisible(QStringLiteral("DURUM")), sepetDurum);
    // The stock list offers its campaign columns in the column chooser.
    QCOMPARE(stok->chooserColumns().contains(QStringLiteral("Kampanyalı Fiyat")), kampanya);
    QCOMPARE(stok->chooserColumns().contains(QStringLiteral("Kampanyalı")), kampanya);
    QCOMPARE(yeni->isColumnVisible(QStringLiteral("K")), kampanya);
    QCOMPARE(yeni->isColumnVisible(QStringLiteral("KAMPFIYAT")), kampanya);
}

void TstAnaPencere::baslikSunucuMetniniDuzGosterir()
{
    TForm1 w;
    const QString isaretli = QStringLiteral("<b>A&amp;B</b>");
    w.sbilgi().setADI(isaretli);
    w.sbilgi().setCariAdi(isaretli);
    w.sbilgi().setSaticiAdi(isaretli);
    w.AnaBilgiAl();
    QCOMPARE(w.cariadilbl->text(), isaretli);
    for (QLabel *l : {w.kullanicilbl, w.cariadilbl, w.saticilbl})
        QCOMPARE(l->textFormat(), Qt::PlainText);
    // Drawn as it stands: as wide as the literal text, not as a bold "A&B".
    QVERIFY(w.cariadilbl->sizeHint().width()
            >= w.cariadilbl->fontMetrics().horizontalAdvance(isaretli));
}

namespace {

// A banner answer: the size, then the stream as its bytes.
QJsonArray bannerCevabi(const QImage &resim, const char *bicim)
{
    QByteArray veri;
    QBuffer tampon(&veri);
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, bicim);
    QJsonArray baytlar;
    for (char c : veri)
        baytlar.append(int(uchar(c)));
    return QJsonArray{qint64(veri.size()), baytlar};
}

QImage renkliResim(int en, int boy, Qt::GlobalColor renk)
{
    QImage resim(en, boy, QImage::Format_RGB32);
    resim.fill(renk);
    return resim;
}

} // namespace

void TstAnaPencere::bannerlar()
{
    // The bottom banner shown, then withdrawn by the server: the strip hides and
    // the news line is back at its own height and place. The header banner fills
    // its 409 × 100 box whatever the picture's proportions.
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    TForm1 w;
    w.bagc().setHostName(QStringLiteral("127.0.0.1"));
    w.bagc().setPort(QString::number(sunucu.port()));
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect haberYeri = w.kayanyazi->geometry();
    const QPoint haberKonumu = w.kayanyazi->mapTo(&w, QPoint(0, 0));
    QCOMPARE(haberYeri.height(), 40);

    sunucu.setResult(QStringLiteral("BannerResimVer3"),
                     bannerCevabi(renkliResim(600, 60, Qt::darkBlue), "BMP"));
    w.BannerREsimAlAlt();
    QTRY_COMPARE(w.Panel5->height(), 100);
    QVERIFY(w.banneralt->isVisible());
    QCOMPARE(w.banneralt->height(), 60);
    QCOMPARE(w.kayanyazi->height(), 40);

    sunucu.setResult(QStringLiteral("BannerResimVer3"), QJsonArray{0, QJsonArray()});
    w.BannerREsimAlAlt();
    QTRY_COMPARE(w.Panel5->height(), 40);
    QVERIFY(w.banneralt->isHidden());
    QTRY_COMPARE(w.kayanyazi->geometry(), haberYeri);
    QCOMPARE(w.kayanyazi->mapTo(&w, QPoint(0, 0)), haberKonumu);

    sunucu.setResult(QStringLiteral("BannerResimVer"),
                     bannerCevabi(renkliResim(100, 100, Qt::darkRed), "PNG"));
    w.BannerREsimAl();
    QVERIFY(w.bannerana->hasPicture());
    QCOMPARE(w.bannerana->pictureRect(), w.bannerana->rect());
    QCOMPARE(w.bannerana->size(), QSize(409, 100));

    w.kayanyazi->setText(QStringLiteral("Haber satırı: alt banner geri çekildi"));
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    w.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/anapencere-alt-banner-geri-cekildi.png"));
}

void TstAnaPencere::cikisSorar()
{
    TForm1 w;
    w.show();
    m_mesajlar.clear();
    m_surecBitti = 0;
    m_mesajCevabi = SonucHayir;
    w.G1->trigger();
    QCOMPARE(m_mesajlar, QStringList{QStringLiteral("Programdan Çıkmak İstiyor musunuz ?")});
    QVERIFY(w.isVisible());
    QCOMPARE(m_surecBitti, 0);
    m_mesajCevabi = SonucEvet;
    w.close();
    QCOMPARE(m_surecBitti, 1);
    m_mesajCevabi = SonucTamam;
}

void TstAnaPencere::klavyeIleSekmeler()
{
    // A type 4 dealer does not see the campaign page.
    TForm1 w;
    w.sbilgi().setMusteriTipi(4);
    w.RolDuzeniUygula();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QList<int> gorunen;
    for (int i = 0; i < sayfaSayisi; ++i) {
        if (w.sayfaGorunur(static_cast<Sayfa>(i)))
            gorunen.append(i);
    }
    QCOMPARE(gorunen.size(), 8);

    // From anywhere in the window, hidden pages skipped, round the ends.
    w.araedit->setFocus();
    QList<int> ileri;
    for (int i = 0; i < gorunen.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        ileri.append(w.sayfalar()->currentIndex());
    }
    QCOMPARE(ileri, gorunen.mid(1) + gorunen.mid(0, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.sayfalar()->currentIndex(), gorunen.last());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.sayfalar()->currentIndex(), gorunen.first());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w.sayfalar()->currentIndex(), gorunen.last());

    // Ctrl+F takes the focus back to the search box with its text selected.
    w.araedit->setText(QStringLiteral("FREN"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), w.araedit);
    QCOMPARE(w.araedit->selectedText(), QStringLiteral("FREN"));

    // Every entry of the general menu has an accelerator; icon buttons a name.
    for (QAction *a : w.Genelmenu->actions()) {
        if (!a->isSeparator())
            QVERIFY2(a->text().contains(QRegularExpression(QStringLiteral("&[^&]"))),
                     qPrintable(a->text()));
    }
    QCOMPARE(w.G1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(w.SpeedButton2->accessibleName(), QStringLiteral("Ara"));
    QCOMPARE(w.Button3->accessibleName(), QStringLiteral("Menü"));
}

void TstAnaPencere::girisVeBildirim()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    StandinProcess standin;
    const QString hata = standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    qputenv("ORVAN_APP_SERVER_HOST", "127.0.0.1");
    qputenv("ORVAN_APP_SERVER_PORT", QByteArray::number(standin.port()));

    // This computer's disk serial is the demo dealer's bound computer ID.
    QTemporaryDir dizin;
    setAyarKlasoruOverride(dizin.filePath(QStringLiteral("ayar")));
    QDir(dizin.path()).mkpath(QStringLiteral("sys/block/vda"));
    QFile seri(dizin.filePath(QStringLiteral("sys/block/vda/serial")));
    QVERIFY(seri.open(QIODevice::WriteOnly));
    seri.write("DEMO-BAYI\n");
    seri.close();
    MachineSources kaynaklar;
    kaynaklar.sysRoot = dizin.filePath(QStringLiteral("sys"));
    setMachineSources(kaynaklar);
    QStringList hatalar;
    setGeneralErrorReport([&hatalar](const QString &t) { hatalar << t; });
    m_mesajlar.clear();

    // The login window is answered as a dealer would: name, password, "Giriş".
    QTimer giris;
    giris.setInterval(20);
    connect(&giris, &QTimer::timeout, this, [&giris] {
        auto *g = qobject_cast<Tgirisform *>(QApplication::activeModalWidget());
        if (!g)
            return;
        giris.stop();
        g->adi->setText(QStringLiteral("BAYI"));
        g->sifre->setText(QStringLiteral("1234"));
        g->Button1->click();
    });
    giris.start();

    TForm1 w;
    sayfalariBagla(w);
    QSignalSpy baslangic(&w, &TForm1::baslangicYenilendi);
    QVERIFY(w.FormCreate());
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(baslangic.count(), 1, 20000);
    QCOMPARE(w.kullanicilbl->text(), QStringLiteral("BAYI"));
    QVERIFY(!w.cariadilbl->text().isEmpty());
    QVERIFY(w.saticilbl->text().contains(QStringLiteral(" Telefonu: ")));
    const QString sepetBasligi = w.sayfaBasligi(Sayfa::Sepet);
    QVERIFY2(sepetBasligi.endsWith(QStringLiteral("=Sepet")), qPrintable(sepetBasligi));
    QVERIFY(sepetBasligi != QStringLiteral("0=Sepet"));
    QVERIFY(w.sayfaBasligi(Sayfa::KampanyaliStoklar).endsWith(QStringLiteral("=Kampanyalı")));
    QVERIFY(w.sayfaBasligi(Sayfa::Duyurular).endsWith(QStringLiteral("=Duyurular")));
    QVERIFY2(m_mesajlar.isEmpty(), qPrintable(m_mesajlar.join('|')));

    // Another program of the dealer empties the basket: the server tells every
    // client, and the badge follows, once.
    QSignalSpy bildirim(&w, &TForm1::geriBildirimYenilendi);
    QVERIFY(kanalKayitli(w, bildirim));
    bildirim.clear();
    {
        std::unique_ptr<ServerConnection> klon = w.bagc().clone();
        QVERIFY(Baglan(*klon, false));
        TServerMethods1Client proxy(*klon);
        auto kopya = std::make_unique<TSonucBilgisi>();
        kopya->Kopyala(w.sbilgi());
        proxy.SepetHepsiniSil(std::move(kopya));
    }
    QTRY_COMPARE_WITH_TIMEOUT(bildirim.count(), 1, 15000);
    QCOMPARE(w.sayfaBasligi(Sayfa::Sepet), QStringLiteral("0=Sepet"));
    QTest::qWait(500);
    QCOMPARE(bildirim.count(), 1);

    // A notification while a modal window is open is refreshed underneath it.
    QDialog modal(&w);
    bool modalAcikti = false;
    connect(&w, &TForm1::geriBildirimYenilendi, &modal, [&modal, &modalAcikti] {
        modalAcikti = modal.isVisible();
        modal.accept();
    });
    QTimer::singleShot(0, &modal, [&standin] {
        QCOMPARE(standin.admin({QStringLiteral("set-news"), QStringLiteral("Yeni duyuru")}),
                 0);
    });
    QTimer::singleShot(15000, &modal, &QDialog::reject);
    QCOMPARE(modal.exec(), int(QDialog::Accepted));
    QVERIFY(modalAcikti);
    QCOMPARE(bildirim.count(), 2);
    QVERIFY2(hatalar.isEmpty(), qPrintable(hatalar.join('|')));

    resetMachineSources();
    setGeneralErrorReport({});
}

QTEST_MAIN(TstAnaPencere)
#include "tst_anapencere.moc"
