// The "Duyurular" tab against a recording fake server: rows rebuilt on every
// show without duplicates, the jump of a double click, a failed connection, and
// a picture that is not hexadecimal text.

#include "app/mesajkutusu.h"
#include "fakeanapencere.h"
#include "haberfixture.h"
#include "news/duyurularsayfasi.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

class TestDuyurular : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ikiKezGosterinceTekListe();
    void ciftTiklamaAtlar_data();
    void ciftTiklamaAtlar();
    void baglantiYoksaSatirlarKalir();
    void bozukResimSonrakileriEngellemez();

private:
    // Subscribes to yuklemeBitti before calling sayfaGosterildi, so a signal emitted during that
    // call is still caught, then waits up to 10 s.
    bool yukle(DuyurularSayfasi &sayfa);

    QStringList m_mesajlar;
    QStringList m_genelHatalar;
};

void TestDuyurular::initTestCase()
{
    setBaglanWait([](int) {});
}

void TestDuyurular::init()
{
    m_mesajlar.clear();
    m_genelHatalar.clear();
    // Message box texts and general error reports are both collected, so tests can check that
    // nothing, or exactly one thing, was reported.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
    setGeneralErrorReport([this](const QString &m) { m_genelHatalar << m; });
}

void TestDuyurular::cleanup()
{
    setMesajKutusuResponder({});
    // Both hooks are reset to empty functions after each test.
    setGeneralErrorReport({});
}

bool TestDuyurular::yukle(DuyurularSayfasi &sayfa)
{
    QSignalSpy bitti(&sayfa, &DuyurularSayfasi::yuklemeBitti);
    sayfa.sayfaGosterildi();
    return bitti.wait(10000);
}

void TestDuyurular::ikiKezGosterinceTekListe()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("AcilisEkranlarVer2"),
                     QJsonArray{ekranListesi({{"KIŞ KAMPANYASI", "#KAMPANYA#"},
                                              {"YENİ ÜRÜNLER", "#YENİ#"},
                                              {"BALATA", "BALATA"}})});
    FakeAnaPencere ana(sunucu.port());
    DuyurularSayfasi sayfa(&ana);
    sayfa.resize(700, 900);
    sayfa.show();

    QVERIFY(yukle(sayfa));
    // Two loads one after the other must leave a single set of rows, not a duplicated one.
    QVERIFY(yukle(sayfa));
    // Shown again while a load still runs: one more load afterwards, not two lists.
    QSignalSpy bitti(&sayfa, &DuyurularSayfasi::yuklemeBitti);
    sayfa.sayfaGosterildi();
    sayfa.sayfaGosterildi();
    // Two more shows during a running load give two more yuklemeBitti signals, not three.
    QTRY_COMPARE_WITH_TIMEOUT(bitti.count(), 2, 10000);

    Grid *grid = sayfa.grid();
    QCOMPARE(grid->model()->rowCount(), 3);
    // Four calls in all: two sequential loads, the one that was running, and a single queued load
    // for the two shows made while it ran.
    QCOMPARE(sunucu.calls(QStringLiteral("AcilisEkranlarVer2")).size(), 4);
    QCOMPARE(grid->recordValue(1, QStringLiteral("baslik")).toString(),
             QStringLiteral("YENİ ÜRÜNLER"));
    QCOMPARE(grid->recordValue(2, QStringLiteral("arama")).toString(), QStringLiteral("BALATA"));
    // The duyuru column holds the bytes decoded from the hexadecimal text, which must match the
    // JPEG file exactly.
    QCOMPARE(grid->recordValue(0, QStringLiteral("duyuru")).toByteArray(), ornekJpeg());
    // Only the picture is shown, 405 pixels high; no busy animation left.
    QVERIFY(!grid->isColumnVisible(QStringLiteral("baslik")));
    QVERIFY(!grid->isColumnVisible(QStringLiteral("arama")));
    QVERIFY(grid->chooserColumns().isEmpty());
    QCOMPARE(grid->rowHeight(), 405);
    QVERIFY(grid->isEnabled());
    // After loading, the busy state of the Duyurular page is cleared.
    QVERIFY(!ana.mesgulMu(Sayfa::Duyurular));
    QVERIFY(m_mesajlar.isEmpty());

    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    sayfa.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/duyurular-sekmesi.png"));
}

void TestDuyurular::ciftTiklamaAtlar_data()
{
    QTest::addColumn<QString>("arama");
    QTest::addColumn<QList<int>>("sayfalar");
    QTest::addColumn<QStringList>("aramalar");
    QTest::newRow("yeni stoklar") << "#YENİ#" << QList<int>{int(Sayfa::YeniStoklar)}
                                  << QStringList();
    // A leading space stops the text from matching the marker, so it is searched exactly as given.
    QTest::newRow("boşluklu işaret aranır") << " #YENİ#" << QList<int>() << QStringList{" #YENİ#"};
    QTest::newRow("boşluklar bir şey yapmaz") << "  " << QList<int>() << QStringList();
}

void TestDuyurular::ciftTiklamaAtlar()
{
    QFETCH(QString, arama);
    QFETCH(QList<int>, sayfalar);
    QFETCH(QStringList, aramalar);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    Ekran resimsiz{"BAŞLIK", arama};
    resimsiz.resim.clear();   // a row without a picture still leads somewhere
    sunucu.setResult(QStringLiteral("AcilisEkranlarVer2"), QJsonArray{ekranListesi({resimsiz})});
    FakeAnaPencere ana(sunucu.port());
    DuyurularSayfasi sayfa(&ana);
    sayfa.show();
    QVERIFY(yukle(sayfa));
    // A row must be focused before the double click, because the jump is taken from the focused
    // record.
    QVERIFY(sayfa.grid()->setFocusedRecord(0));

    sayfa.duyuruCiftTiklandi();
    QList<int> gosterilen;
    for (Sayfa s : ana.gosterilenSayfalar)
        gosterilen << int(s);
    QCOMPARE(gosterilen, sayfalar);
    QCOMPARE(ana.aramalar, aramalar);
}

void TestDuyurular::baglantiYoksaSatirlarKalir()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("AcilisEkranlarVer2"),
                     QJsonArray{ekranListesi({{"A", "A"}, {"B", "B"}})});
    FakeAnaPencere ana(sunucu.port());
    DuyurularSayfasi sayfa(&ana);
    QVERIFY(yukle(sayfa));
    // The server is stopped only after the first load has filled two rows.
    sunucu.stop();

    QSignalSpy bitti(&sayfa, &DuyurularSayfasi::yuklemeBitti);
    sayfa.sayfaGosterildi();
    QVERIFY(bitti.wait(20000));
    // The failed load still emits yuklemeBitti, with true as its first argument.
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QCOMPARE(m_mesajlar, QStringList{baglantiKurulamiyorMesaji()});
    // The rows from the earlier load stay, and the grid stays enabled.
    QCOMPARE(sayfa.grid()->model()->rowCount(), 2);
    QVERIFY(sayfa.grid()->isEnabled());
    QVERIFY(!ana.mesgulMu(Sayfa::Duyurular));
}

void TestDuyurular::bozukResimSonrakileriEngellemez()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    Ekran bozuk{"BOZUK", "X"};
    bozuk.resim = QStringLiteral("FFD8ZZ");
    sunucu.setResult(QStringLiteral("AcilisEkranlarVer2"),
                     QJsonArray{ekranListesi({{"BİR", "1"}, bozuk, {"ÜÇ", "3"}})});
    FakeAnaPencere ana(sunucu.port());
    DuyurularSayfasi sayfa(&ana);
    QVERIFY(yukle(sayfa));

    // Reported once; the broken row has no picture, the row after it is there.
    QCOMPARE(m_genelHatalar.size(), 1);
    QVERIFY(m_genelHatalar.at(0).contains(QStringLiteral("BOZUK")));
    Grid *grid = sayfa.grid();
    QCOMPARE(grid->model()->rowCount(), 3);
    // The broken row keeps its place but has an empty picture.
    QVERIFY(grid->recordValue(1, QStringLiteral("duyuru")).toByteArray().isEmpty());
    QCOMPARE(grid->recordValue(2, QStringLiteral("arama")).toString(), QStringLiteral("3"));
    // The row after the broken one still gets its picture decoded in full.
    QCOMPARE(grid->recordValue(2, QStringLiteral("duyuru")).toByteArray(), ornekJpeg());
}

QTEST_MAIN(TestDuyurular)
#include "tst_duyurular.moc"
