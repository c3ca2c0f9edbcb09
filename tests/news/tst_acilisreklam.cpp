// The opening advertisements against a recording fake server: the counter and
// the index sent, previous and next at the ends, the keys, a click on the
// picture, and when the window shows at all.

#include "app/mesajkutusu.h"
#include "fakeanapencere.h"
#include "haberfixture.h"
#include "news/acilisreklam.h"
#include "news/resimkutusu.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "widgets/busyindicator.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace orvan;
using namespace orvan::test;

namespace {

// Serves `ekranlar` as the advertisements (count and the one asked for).
void reklamlariSun(RecordingServer &sunucu, const QList<Ekran> &ekranlar)
{
    // The count is answered with a fixed result. The handler gets the zero-based index in p[0] and
    // answers with the record numbered index + 1; ekranlar is captured by value, so the handler
    // keeps its own copy of the list.
    sunucu.setResult(QStringLiteral("AcilisReklamAdet"), QJsonArray{int(ekranlar.size())});
    sunucu.setHandler(QStringLiteral("AcilisREklamVer"), [ekranlar](const QJsonArray &p) {
        const int sira = p.at(0).toInt();
        // An index outside the list is answered with null instead of a record.
        if (sira < 0 || sira >= ekranlar.size())
            return QJsonArray{QJsonValue::Null};
        return QJsonArray{ekranDegeri(ekranlar.at(sira), sira + 1)};
    });
}

// Collects the index parameter of each recorded AcilisREklamVer call in call order, so tests can
// see exactly which advertisements were fetched and that presses at the ends fetched nothing.
QList<int> gonderilenSiralar(const RecordingServer &sunucu)
{
    QList<int> siralar;
    for (const RecordedCall &c : sunucu.calls(QStringLiteral("AcilisREklamVer")))
        siralar << c.parameters.at(0).toInt();
    return siralar;
}

// Returns true at once when nothing is loading; otherwise waits up to 10 s for resimYuklendi and
// returns whether it came.
bool yuklemeyiBekle(Tacilisreklam &pencere)
{
    if (!pencere.yukleniyor())
        return true;
    QSignalSpy yuklendi(&pencere, &Tacilisreklam::resimYuklendi);
    return yuklendi.wait(10000);
}

// Opens the window as the main window does, waits for its first picture, runs
// `eylem` on it and waits until it has closed and gone.
bool reklamGoster(FakeAnaPencere &ana, const std::function<void(Tacilisreklam &)> &eylem)
{
    bool goruldu = false;
    // The QPointer becomes null once the window object is deleted, which is what the wait at the
    // end watches for.
    QPointer<Tacilisreklam> pencere = AcilisReklamGoster(ana, 1, goruldu);
    if (!pencere || !goruldu || !pencere->isVisible() || !yuklemeyiBekle(*pencere))
        return false;
    eylem(*pencere);
    // Succeeds only if the window is destroyed within 5 s after eylem has run; a window that
    // merely hides would fail this.
    return QTest::qWaitFor([&pencere] { return pencere.isNull(); }, 5000);
}

} // namespace

class TestAcilisReklam : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tekReklamdaIleriGeriYok();
    void baslikDuzMetin();
    void ileriGeriVeGonderilenSira();
    void bozukResimHataOlur_data();
    void bozukResimHataOlur();
    void tuslarPencereyiKapatir_data();
    void tuslarPencereyiKapatir();
    void resmeTiklamaAtlar_data();
    void resmeTiklamaAtlar();
    void pencereBirKezGosterilir();

private:
    QStringList m_mesajlar;
};

void TestAcilisReklam::initTestCase()
{
    setBaglanWait([](int) {});
    // The connection failure as the program shows it: through the message dialog.
    setBaglanMessage([](const QString &metin) {
        MesajKutusu(metin, MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    });
}

void TestAcilisReklam::init()
{
    m_mesajlar.clear();
    // Instead of a dialog, each message box request appends its text to m_mesajlar and gets
    // SonucTamam as its answer.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
}

void TestAcilisReklam::cleanup()
{
    setMesajKutusuResponder({});
}

void TestAcilisReklam::baslikDuzMetin()
{
    // A title with markup in it is drawn as the text it is.
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    // The markup, link and entity must appear exactly as written.
    const QString baslik = QStringLiteral("<b>KIŞ</b> <a href=\"file:///etc\">A&amp;B</a>");
    reklamlariSun(sunucu, {{baslik, "#KAMPANYA#"}});
    FakeAnaPencere ana(sunucu.port());
    Tacilisreklam pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    QVERIFY(yuklemeyiBekle(pencere));
    QCOMPARE(pencere.Label1->text(), baslik);
    QCOMPARE(pencere.Label1->textFormat(), Qt::PlainText);
    // The label asks for at least the full advance of the literal string, so the raw text fits.
    QVERIFY(pencere.Label1->sizeHint().width()
            >= pencere.Label1->fontMetrics().horizontalAdvance(baslik));
}

void TestAcilisReklam::tekReklamdaIleriGeriYok()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    reklamlariSun(sunucu, {{"KIŞ KAMPANYASI", "#KAMPANYA#"}});
    FakeAnaPencere ana(sunucu.port());
    Tacilisreklam pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    // Until the first picture arrives, Button1 is disabled and the busy animation is shown.
    QVERIFY(!pencere.Button1->isEnabled());
    QVERIFY(pencere.gifstokara->isVisibleTo(&pencere));
    QVERIFY(yuklemeyiBekle(pencere));
    QCOMPARE(pencere.Label2->text(), QStringLiteral("1 / 1"));
    QCOMPARE(pencere.Label1->text(), QStringLiteral("KIŞ KAMPANYASI"));
    // 48 × 32 is the size of the fixture JPEG, showing that the picture was decoded from the
    // hexadecimal text.
    QCOMPARE(pencere.cxImage1->resim().size(), QSize(48, 32));
    QVERIFY(pencere.Button1->isEnabled() && pencere.Button2->isEnabled());
    QVERIFY(!pencere.gifstokara->isVisibleTo(&pencere));

    pencere.Button1Click();
    pencere.Button2Click();
    QCOMPARE(pencere.sirasi(), 1);
    QVERIFY(!pencere.yukleniyor());
    QCOMPARE(pencere.Label2->text(), QStringLiteral("1 / 1"));
    // With a single advertisement, previous and next change nothing: sirasi stays 1, no load
    // starts, and only index 0 was ever requested.
    QCOMPARE(gonderilenSiralar(sunucu), QList<int>{0});
}

void TestAcilisReklam::ileriGeriVeGonderilenSira()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    reklamlariSun(sunucu, {{"BİR", "1"}, {"İKİ", "2"}, {"ÜÇ", "3"}});
    FakeAnaPencere ana(sunucu.port());
    Tacilisreklam pencere;
    pencere.resize(640, 560);
    pencere.show();
    // The window is shown before Ac so that the key clicks below reach it.
    pencere.Ac(ana.bagc(), ana.sbilgi());
    QVERIFY(yuklemeyiBekle(pencere));

    // The arrow keys as the buttons; ignored while a picture loads.
    QTest::keyClick(&pencere, Qt::Key_Right);
    QCOMPARE(pencere.Label2->text(), QStringLiteral("2 / 3"));
    QTest::keyClick(&pencere, Qt::Key_Right);
    // The second Right arrives while picture 2 is still loading, so it is ignored and sirasi stays
    // 2.
    QCOMPARE(pencere.sirasi(), 2);
    QVERIFY(yuklemeyiBekle(pencere));
    pencere.Button2Click();
    QVERIFY(yuklemeyiBekle(pencere));
    QCOMPARE(pencere.Label1->text(), QStringLiteral("ÜÇ"));
    QCOMPARE(pencere.arama, QStringLiteral("3"));
    pencere.Button2Click();   // the last one: nothing
    QVERIFY(!pencere.yukleniyor());
    QTest::keyClick(&pencere, Qt::Key_Left);
    QVERIFY(yuklemeyiBekle(pencere));
    QCOMPARE(pencere.Label2->text(), QStringLiteral("2 / 3"));
    QCOMPARE(pencere.Label1->text(), QStringLiteral("İKİ"));
    QVERIFY(pencere.isVisible());
    // Zero-based indexes 0, 1, 2, 1 correspond to the first load, two moves forward and one back;
    // neither the ignored key nor the press at the last advertisement sent anything.
    QCOMPARE(gonderilenSiralar(sunucu), (QList<int>{0, 1, 2, 1}));

    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    pencere.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/acilis-reklami.png"));

    // Without a connection the picture, title and counter on screen stay.
    sunucu.stop();
    pencere.Button2Click();
    QVERIFY(yuklemeyiBekle(pencere));
    // A failed move shows the connection message exactly once and keeps what is on screen, with
    // Button2 still enabled for a retry.
    QCOMPARE(m_mesajlar, QStringList{baglantiKurulamiyorMesaji()});
    QCOMPARE(pencere.Label2->text(), QStringLiteral("2 / 3"));
    QCOMPARE(pencere.Label1->text(), QStringLiteral("İKİ"));
    QVERIFY(pencere.Button2->isEnabled());
}

void TestAcilisReklam::bozukResimHataOlur_data()
{
    QTest::addColumn<QString>("resim");
    QTest::addColumn<QString>("hata");
    QTest::newRow("onaltılık değil") << "FFD8ZZ" << "geçersiz onaltılık metin";
    // Valid hex that does not decode to a JPEG fails the JPEG check rather than the hex check, and
    // so does an empty picture.
    QTest::newRow("JPEG değil") << "FFD8FFE000104A46" << "geçerli bir JPEG değil";
    QTest::newRow("resim yok") << "" << "geçerli bir JPEG değil";
}

void TestAcilisReklam::bozukResimHataOlur()
{
    QFETCH(QString, resim);
    QFETCH(QString, hata);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    Ekran bozuk{"BOZUK", "#KAMPANYA#"};
    bozuk.resim = resim;
    reklamlariSun(sunucu, {bozuk});
    FakeAnaPencere ana(sunucu.port());
    QStringList genel;
    // The report hook appends to the local list genel, which is why it is cleared again before the
    // function returns.
    setGeneralErrorReport([&genel](const QString &m) { genel << m; });
    Tacilisreklam pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    QVERIFY(yuklemeyiBekle(pencere));
    // QTRY_COMPARE polls until exactly one general error has been reported.
    QTRY_COMPARE(genel.size(), 1);
    setGeneralErrorReport({});
    QVERIFY2(genel.at(0).contains(hata), qPrintable(genel.at(0)));
    // Nothing of the broken advertisement is taken; the window stays usable.
    QVERIFY(pencere.Label1->text().isEmpty());
    QVERIFY(pencere.arama.isEmpty());
    QVERIFY(pencere.Button1->isEnabled() && pencere.Button2->isEnabled());
}

void TestAcilisReklam::tuslarPencereyiKapatir_data()
{
    QTest::addColumn<int>("tus");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // A letter closes the window just as Escape and Enter do.
    QTest::newRow("harf") << int(Qt::Key_A);
}

void TestAcilisReklam::tuslarPencereyiKapatir()
{
    QFETCH(int, tus);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    reklamlariSun(sunucu, {{"YENİ ÜRÜNLER", "#YENİ#"}});
    FakeAnaPencere ana(sunucu.port());
    QVERIFY(reklamGoster(ana, [tus](Tacilisreklam &pencere) {
        QTest::keyClick(&pencere, Qt::Key(tus));
    }));
    // Closing with a key must not open a page or start a search.
    QVERIFY(ana.gosterilenSayfalar.isEmpty());
    QVERIFY(ana.aramalar.isEmpty());
}

void TestAcilisReklam::resmeTiklamaAtlar_data()
{
    QTest::addColumn<QString>("arama");
    QTest::addColumn<QList<int>>("sayfalar");
    QTest::addColumn<QStringList>("aramalar");
    // "#KAMPANYA#" leads to the KampanyaliStoklar page; other text is searched as given, spaces
    // included, and text made only of spaces does nothing.
    QTest::newRow("kampanya") << "#KAMPANYA#" << QList<int>{int(Sayfa::KampanyaliStoklar)}
                              << QStringList();
    QTest::newRow("parça no, boşluklarıyla") << " 0986 " << QList<int>() << QStringList{" 0986 "};
    QTest::newRow("boşluk: atlama yok") << "  " << QList<int>() << QStringList();
}

void TestAcilisReklam::resmeTiklamaAtlar()
{
    QFETCH(QString, arama);
    QFETCH(QList<int>, sayfalar);
    QFETCH(QStringList, aramalar);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    reklamlariSun(sunucu, {{"REKLAM", arama}});
    FakeAnaPencere ana(sunucu.port());
    QVERIFY(reklamGoster(ana, [](Tacilisreklam &pencere) {
        QTest::mouseClick(pencere.cxImage1->resimEtiketi(), Qt::LeftButton);
    }));
    QList<int> gosterilen;
    for (Sayfa s : ana.gosterilenSayfalar)
        gosterilen << int(s);
    QCOMPARE(gosterilen, sayfalar);
    QCOMPARE(ana.aramalar, aramalar);
}

void TestAcilisReklam::pencereBirKezGosterilir()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    reklamlariSun(sunucu, {{"A", "A"}});
    FakeAnaPencere ana(sunucu.port());
    bool goruldu = false;

    // A count of 0 gives no window, leaves goruldu false, and makes no server call at all.
    QVERIFY(!AcilisReklamGoster(ana, 0, goruldu));   // no advertisements: no window
    QVERIFY(!goruldu);
    QVERIFY(sunucu.calls().isEmpty());

    Tacilisreklam *pencere = AcilisReklamGoster(ana, 1, goruldu);
    QVERIFY(pencere && goruldu);
    QVERIFY(yuklemeyiBekle(*pencere));
    // The advertisement is shown as the active modal window.
    QCOMPARE(QApplication::activeModalWidget(), pencere);
    pencere->Button1xxxClick();
    // A later refresh (a server notification) does not bring it back.
    QVERIFY(!AcilisReklamGoster(ana, 1, goruldu));
    // Only one AcilisREklamVer call was made across both calls with 1, so the second call fetched
    // nothing.
    QCOMPARE(sunucu.calls(QStringLiteral("AcilisREklamVer")).size(), 1);
}

QTEST_MAIN(TestAcilisReklam)
#include "tst_acilisreklam.moc"
