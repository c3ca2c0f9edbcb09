// Answers that arrive late, break off in the middle of their body, or carry
// malformed JSON, a malformed data packet or a picture that is no hexadecimal
// text, on the list pages and the opening advertisements. Each ends in the
// page's own outcome (its failure message, or the general error report for
// the loaders that let a call's error escape), never in a crash; the grid is
// enabled again and the next load, answered properly, fills the page.

#include "arizasahnesi.h"
#include "denenensayfa.h"
#include "faultyrelay.h"
#include "fakeanapencere.h"
#include "standinprocess.h"

#include "app/anapencere.h"
#include "news/acilisreklam.h"
#include "news/resimkutusu.h"
#include "widgets/bannerview.h"
#include "widgets/grid.h"
#include "widgets/picturestrip.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace orvan;
using namespace orvan::test;

namespace {

using Duzenleme = std::function<QByteArray(const QByteArray &)>;

// An edit that must change the body: a server answer of another form than the
// edit expects would otherwise pass through untouched and prove nothing.
Duzenleme degismeli(Duzenleme duzenle)
{
    return [duzenle](const QByteArray &body) {
        const QByteArray yeni = duzenle(body);
        if (yeni == body)
            qFatal("the fault did not change the answer: %s", body.left(200).constData());
        return yeni;
    };
}

Duzenleme bozmaIslevi(const QString &ad);

// The body edits of the relay, by name.
Duzenleme bozma(const QString &ad)
{
    return degismeli(bozmaIslevi(ad));
}

Duzenleme bozmaIslevi(const QString &ad)
{
    if (ad == QStringLiteral("yarım json"))
        return [](const QByteArray &) { return QByteArray("{\"result\":[\"<?xml versi"); };
    if (ad == QStringLiteral("json değil"))
        return [](const QByteArray &) { return QByteArray("<html>502 Bad Gateway</html>"); };
    if (ad == QStringLiteral("yanlış şekil"))
        return [](const QByteArray &) { return QByteArray("{\"result\":[42,43]}"); };
    if (ad == QStringLiteral("kapanmayan paket")) {
        return [](QByteArray body) {
            return body.replace("</DATAPACKET>", "").replace("</ROWDATA>", "");
        };
    }
    if (ad == QStringLiteral("bilinmeyen alan"))
        return [](QByteArray body) { return body.replace("<ROW ", "<ROW BILINMEYEN=\\\"1\\\" "); };
    if (ad == QStringLiteral("harfli sayı"))
        return [](QByteArray body) { return body.replace("FIYAT=\\\"", "FIYAT=\\\"x"); };
    if (ad == QStringLiteral("onaltılık olmayan resim"))
        return [](QByteArray body) { return body.replace("\"FResim\":\"", "\"FResim\":\"ZZ"); };
    if (ad == QStringLiteral("JPEG olmayan resim")) {
        return [](QByteArray body) {
            const qsizetype bas = body.indexOf("\"FResim\":\"") + 10;
            const qsizetype son = body.indexOf('"', bas);
            return body.replace(bas, son - bas, "0102030405060708");
        };
    }
    if (ad == QStringLiteral("boy tutmaz")) {
        // {"result":[size,[bytes]]}: the size says five bytes more than come.
        return [](const QByteArray &body) {
            static const QRegularExpression boy(QStringLiteral("^\\{\"result\":\\[(\\d+),"));
            const QRegularExpressionMatch m = boy.match(QString::fromUtf8(body));
            if (!m.hasMatch())
                return body;
            QByteArray yeni = body;
            return yeni.replace(m.capturedStart(1), m.capturedLength(1),
                                QByteArray::number(m.captured(1).toLongLong() + 5));
        };
    }
    if (ad == QStringLiteral("resim değil"))
        return [](const QByteArray &) {
            return QByteArray("{\"result\":[11,[1,2,3,4,5,6,7,8,9,10,11]]}");
        };
    qFatal("unknown fault %s", qPrintable(ad));
}

FaultyRelay::Fault ariza(const QString &ad)
{
    if (ad == QStringLiteral("yavaş"))
        return FaultyRelay::Fault::delay(5000);
    if (ad == QStringLiteral("yarıda kesilir"))
        return FaultyRelay::Fault::resetMidBody();
    return FaultyRelay::Fault::editBody(bozma(ad));
}

} // namespace

class TstBozukCevaplar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void sayfaYuklemesi_data();
    void sayfaYuklemesi();
    void reklamResmi_data();
    void reklamResmi();
    void bannerBozuk_data();
    void bannerBozuk();
    void yavasYuklemedeSayfaTekrarGosterilir();

private:
    StandinProcess m_standin;
    std::unique_ptr<FaultyRelay> m_relay;
    TSonucBilgisi m_oturum;
    MesajKaydi m_kayit;
};

void TstBozukCevaplar::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_relay = std::make_unique<FaultyRelay>(m_standin.port());
    QVERIFY(SunucuGozu(m_standin.port()).oturumAl(m_oturum));
    m_kayit.bagla();
    setBaglanWait([](int) {});
}

void TstBozukCevaplar::init()
{
    m_kayit.temizle();
}

void TstBozukCevaplar::cleanupTestCase()
{
    if (m_relay)
        m_relay->stop();
    m_standin.stop();
    MesajKaydi::coz();
    setBaglanWait({});
}

void TstBozukCevaplar::sayfaYuklemesi_data()
{
    QTest::addColumn<QString>("tur");
    QTest::addColumn<QString>("ariza");
    QTest::addColumn<int>("baglantiMesaji");
    QTest::addColumn<int>("genelHata");
    QTest::addColumn<bool>("satirlarKalir");   // the page keeps what it showed

    // The stock search turns every failed call into its message.
    for (const char *a : {"yarıda kesilir", "yarım json", "json değil", "yanlış şekil",
                          "kapanmayan paket", "bilinmeyen alan", "harfli sayı"})
        QTest::addRow("arama, %s", a) << "arama" << a << 1 << 0 << false;
    // The new stocks and the announcements let the call's error reach the
    // general error report; the rows already shown stay.
    for (const char *a : {"yarıda kesilir", "yarım json", "kapanmayan paket", "harfli sayı"})
        QTest::addRow("yeni stoklar, %s", a) << "yeni" << a << 0 << 1 << true;
    for (const char *a : {"yarıda kesilir", "json değil"})
        QTest::addRow("duyurular, %s", a) << "duyurular" << a << 0 << 1 << true;
    // A picture that is not hexadecimal text is reported; the list arrives.
    QTest::addRow("duyurular, onaltılık olmayan resim")
        << "duyurular" << "onaltılık olmayan resim" << 0 << 1 << true;
    // A slow answer is only slow.
    QTest::addRow("arama, yavaş") << "arama" << "yavaş" << 0 << 0 << true;
}

void TstBozukCevaplar::sayfaYuklemesi()
{
    QFETCH(QString, tur);
    QFETCH(QString, ariza);
    QFETCH(int, baglantiMesaji);
    QFETCH(int, genelHata);
    QFETCH(bool, satirlarKalir);

    FakeAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    DenenenSayfa sayfa(tur, ana);
    {
        auto spy = sayfa.baslat();
        QVERIFY(DenenenSayfa::bekle(*spy));
    }
    const int ilkSatirlar = sayfa.satirlar();
    QVERIFY(ilkSatirlar > 0);
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());

    // The UI thread keeps turning while the page waits for its answer.
    int tikler = 0;
    QTimer saat;
    QObject::connect(&saat, &QTimer::timeout, [&tikler] { ++tikler; });
    saat.start(100);
    QElapsedTimer sure;
    sure.start();

    const int cagrilar = m_relay->calls(sayfa.yontem());
    m_relay->arm(sayfa.yontem(), ::ariza(ariza));
    auto spy = sayfa.baslat();
    QVERIFY(DenenenSayfa::bekle(*spy));
    QTRY_COMPARE(m_kayit.genelHatalar.size(), genelHata);
    QTest::qWait(100);   // nothing more is reported later
    QCOMPARE(m_relay->calls(sayfa.yontem()), cagrilar + 1);
    QCOMPARE(m_kayit.baglantiMesajlari(), baglantiMesaji);
    QCOMPARE(m_kayit.mesajlar.size(), baglantiMesaji);
    QCOMPARE(m_kayit.genelHatalar.size(), genelHata);
    QVERIFY(sayfa.grid()->isEnabled());
    QVERIFY(!ana.mesgulMu(sayfa.sayfa()));
    if (satirlarKalir)
        QCOMPARE(sayfa.satirlar(), ilkSatirlar);
    if (ariza == QStringLiteral("yavaş")) {
        QVERIFY(sure.elapsed() >= 4900);
        QVERIFY2(tikler >= 30, qPrintable(QString::number(tikler)));
    }

    // The next load, answered properly, fills the page.
    m_kayit.temizle();
    spy = sayfa.baslat();
    QVERIFY(DenenenSayfa::bekle(*spy));
    QTest::qWait(50);
    QCOMPARE(sayfa.satirlar(), ilkSatirlar);
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());
}

void TstBozukCevaplar::reklamResmi_data()
{
    QTest::addColumn<QString>("ariza");
    QTest::addColumn<int>("baglantiMesaji");
    QTest::addColumn<int>("genelHata");

    QTest::newRow("onaltılık olmayan") << "onaltılık olmayan resim" << 0 << 1;
    QTest::newRow("JPEG olmayan") << "JPEG olmayan resim" << 0 << 1;
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << 0 << 1;
    QTest::newRow("yavaş") << "yavaş" << 0 << 0;
}

void TstBozukCevaplar::reklamResmi()
{
    QFETCH(QString, ariza);
    QFETCH(int, baglantiMesaji);
    QFETCH(int, genelHata);

    FakeAnaPencere ana(m_relay->port());
    Tacilisreklam pencere;
    pencere.show();
    QSignalSpy yuklendi(&pencere, &Tacilisreklam::resimYuklendi);
    pencere.Ac(ana.bagc(), m_oturum);
    QVERIFY(yuklendi.wait(20000));
    QVERIFY(!pencere.cxImage1->resim().isNull());
    QVERIFY(pencere.adet() >= 2);
    const QString ilkBaslik = pencere.Label1->text();

    // The second picture is broken: the first stays with its title.
    m_relay->arm(QStringLiteral("AcilisREklamVer"), ::ariza(ariza));
    pencere.Button2Click();
    QVERIFY(yuklendi.wait(20000));
    QTRY_COMPARE(m_kayit.genelHatalar.size(), genelHata);
    QCOMPARE(m_kayit.baglantiMesajlari(), baglantiMesaji);
    QVERIFY(pencere.Button1->isEnabled());
    QVERIFY(pencere.Button2->isEnabled());
    QVERIFY(!pencere.yukleniyor());
    if (genelHata > 0) {
        QCOMPARE(pencere.Label1->text(), ilkBaslik);
        QCOMPARE(pencere.sirasi(), 1);
    } else {
        QCOMPARE(pencere.sirasi(), 2);
    }

    // Next again, now answered properly, shows the second picture.
    m_kayit.temizle();
    if (pencere.sirasi() == 2)
        pencere.Button1Click();
    else
        pencere.Button2Click();
    QVERIFY(yuklendi.wait(20000));
    QVERIFY(!pencere.cxImage1->resim().isNull());
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());
}

void TstBozukCevaplar::bannerBozuk_data()
{
    QTest::addColumn<QString>("yontem");
    QTest::addColumn<QString>("ariza");

    for (const char *yontem : {"BannerResimVer", "BannerResimVer2", "BannerResimVer3"}) {
        for (const char *a : {"boy tutmaz", "resim değil", "yarıda kesilir", "yarım json"})
            QTest::addRow("%s, %s", yontem, a) << yontem << a;
    }
}

// The three banners of the main window: a stream shorter than its size, bytes
// that are no picture, a broken or malformed answer leave the banner as it
// was, without a message; the next refresh shows it again.
void TstBozukCevaplar::bannerBozuk()
{
    QFETCH(QString, yontem);
    QFETCH(QString, ariza);

    TForm1 w;
    w.bagc().setHostName(QStringLiteral("127.0.0.1"));
    w.bagc().setPort(QString::number(m_relay->port()));
    w.sbilgi().Kopyala(m_oturum);
    w.resize(1400, 900);
    w.show();
    auto durum = [&w] {
        QStringList d;
        for (BannerView *b : {w.bannerana, w.bannerust}) {
            d << QString::number(b->hasPicture()) << QString::number(b->pictureSize().width())
              << QString::number(b->pictureSize().height());
        }
        d << QString::number(w.Panel5->maximumHeight())
          << QString::number(w.banneralt->maximumHeight());
        return d.join(QLatin1Char(' '));
    };
    w.yanBilgiYenile();
    const QString ilk = durum();
    QVERIFY2(w.bannerana->hasPicture() && w.bannerust->hasPicture(), qPrintable(ilk));
    QVERIFY2(w.Panel5->maximumHeight() > 40, qPrintable(ilk));
    QVERIFY(m_kayit.mesajlar.isEmpty());

    const int cagrilar = m_relay->calls(yontem);
    m_relay->arm(yontem, ::ariza(ariza));
    w.yanBilgiYenile();
    QCOMPARE(m_relay->calls(yontem), cagrilar + 1);
    QCOMPARE(durum(), ilk);
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());

    w.yanBilgiYenile();
    QCOMPARE(durum(), ilk);
    QVERIFY(m_kayit.mesajlar.isEmpty());
}

// The new stocks tab shown three times while its first load waits 5 s for the
// server: one further load follows the slow one, never two at once on the
// page's rows, and the page ends with the server's list.
void TstBozukCevaplar::yavasYuklemedeSayfaTekrarGosterilir()
{
    FakeAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    YeniStoklarSayfasi sayfa(&ana);
    sayfa.show();
    const int beklenen = SunucuGozu(m_standin.port()).yeniStoklar(m_oturum.CARINO()).recordCount();

    const QString yontem = QStringLiteral("YenilerVer2");
    const int cagrilar = m_relay->calls(yontem);
    m_relay->arm(yontem, FaultyRelay::Fault::delay(5000));
    QSignalSpy bitti(sayfa.yukleme(), &SayfaYukleme::bitti);
    sayfa.sayfaGosterildi();
    QVERIFY(m_relay->waitForCalls(yontem, cagrilar + 1));
    sayfa.sayfaGosterildi();
    sayfa.sayfaGosterildi();
    QTRY_COMPARE_WITH_TIMEOUT(bitti.count(), 2, 20000);
    QTest::qWait(300);
    QCOMPARE(bitti.count(), 2);
    QCOMPARE(m_relay->calls(yontem), cagrilar + 2);
    QCOMPARE(sayfa.veri().recordCount(), beklenen);
    QVERIFY(sayfa.grid()->isEnabled());
    QVERIFY(!ana.mesgulMu(Sayfa::YeniStoklar));
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());
}

QTEST_MAIN(TstBozukCevaplar)
#include "tst_bozukcevaplar.moc"
