// The application server goes away and comes back: the connection's retries
// pick up a server that is restarted while they wait, and a page load whose
// server is down, or dies while it answers, ends with its failure message, an
// enabled grid and the busy animation stopped. The next load after the
// restart fills the page again.

#include "arizasahnesi.h"
#include "denenensayfa.h"
#include "faultyrelay.h"
#include "fakeanapencere.h"
#include "standinprocess.h"

#include "server/callbackchannel.h"
#include "widgets/grid.h"

#include <QJsonValue>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>

using namespace orvan;
using namespace orvan::test;

class TstSunucuKesintisi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void baglanBeklerkenSunucuGelir_data();
    void baglanBeklerkenSunucuGelir();
    void sayfaYuklemesindeSunucuDurur_data();
    void sayfaYuklemesindeSunucuDurur();
    void aramaBeklerkenSunucuGelir();
    void bildirimKanaliYenidenBaglanir();

private:
    StandinProcess m_standin;
    std::unique_ptr<FaultyRelay> m_relay;
    TSonucBilgisi m_oturum;
    MesajKaydi m_kayit;
};

void TstSunucuKesintisi::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_relay = std::make_unique<FaultyRelay>(m_standin.port());
    QVERIFY(SunucuGozu(m_standin.port()).oturumAl(m_oturum));
    m_kayit.bagla();
}

void TstSunucuKesintisi::init()
{
    m_kayit.temizle();
    setBaglanWait([](int) {});
}

void TstSunucuKesintisi::cleanup()
{
    // Every case leaves the server running for the next one.
    bool calisiyor = false;
    try {
        calisiyor = SunucuGozu(m_standin.port()).oturumAl(m_oturum);
    } catch (const std::exception &) {
    }
    if (!calisiyor) {
        const QString hata = m_standin.restart();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }
}

void TstSunucuKesintisi::cleanupTestCase()
{
    if (m_relay)
        m_relay->stop();
    m_standin.stop();
    MesajKaydi::coz();
    setBaglanWait({});
}

void TstSunucuKesintisi::baglanBeklerkenSunucuGelir_data()
{
    QTest::addColumn<int>("geriGeldigiBekleme");   // 0: the server stays down
    QTest::addColumn<bool>("acik");
    QTest::addColumn<int>("beklemeler");
    QTest::addColumn<int>("mesajlar");

    QTest::newRow("üçüncü beklemede yeniden başlar") << 3 << true << 3 << 0;
    QTest::newRow("hiç gelmez") << 0 << false << baglanDenemeSayisi << 1;
}

void TstSunucuKesintisi::baglanBeklerkenSunucuGelir()
{
    QFETCH(int, geriGeldigiBekleme);
    QFETCH(bool, acik);
    QFETCH(int, beklemeler);
    QFETCH(int, mesajlar);

    m_standin.stop();
    int sayac = 0;
    QString yenidenBaslatma;
    // The real 500 ms pauses while the server comes back; no pauses when it
    // never does.
    setBaglanWait([&](int ms) {
        ++sayac;
        if (geriGeldigiBekleme == 0)
            return;
        QTest::qSleep(ms);
        if (sayac == geriGeldigiBekleme)
            yenidenBaslatma = m_standin.start();
    });

    FakeAnaPencere ana(m_standin.port());
    ServerConnection &bagc = ana.bagc();
    QCOMPARE(Baglan(bagc, true), acik);
    QVERIFY2(yenidenBaslatma.isEmpty(), qPrintable(yenidenBaslatma));
    QCOMPARE(sayac, beklemeler);
    QCOMPARE(m_kayit.baglantiMesajlari(), mesajlar);
    QCOMPARE(m_kayit.mesajlar.size(), mesajlar);
    if (!acik)
        return;

    // The connection that came up carries a call.
    BaglantiKapatici kapat(bagc);
    StandinProcess::demoLogin(bagc, QStringLiteral("DEMO-BAYI"));
    TServerMethods1Client proxy(bagc);
    const TSonucBilgisi *oturum = proxy.BuyukGetir(QStringLiteral("DEMO-BAYI"));
    QVERIFY(oturum);
    QCOMPARE(oturum->CARINO(), m_oturum.CARINO());
}

void TstSunucuKesintisi::sayfaYuklemesindeSunucuDurur_data()
{
    QTest::addColumn<QString>("tur");
    QTest::addColumn<bool>("yuklemeSirasinda");   // else: down before the load
    QTest::addColumn<int>("baglantiMesaji");
    QTest::addColumn<int>("genelHata");
    QTest::addColumn<bool>("satirlarKalir");

    // The stock search turns any failure into its message. The new stocks
    // report a call that breaks midway through the general error report.
    QTest::newRow("arama, sunucu kapalı") << "arama" << false << 1 << 0 << false;
    QTest::newRow("arama, cevap verirken durur") << "arama" << true << 1 << 0 << false;
    QTest::newRow("yeni stoklar, sunucu kapalı") << "yeni" << false << 1 << 0 << true;
    QTest::newRow("yeni stoklar, cevap verirken durur") << "yeni" << true << 0 << 1 << true;
}

void TstSunucuKesintisi::sayfaYuklemesindeSunucuDurur()
{
    QFETCH(QString, tur);
    QFETCH(bool, yuklemeSirasinda);
    QFETCH(int, baglantiMesaji);
    QFETCH(int, genelHata);
    QFETCH(bool, satirlarKalir);

    FakeAnaPencere ana(yuklemeSirasinda ? m_relay->port() : m_standin.port());
    ana.sbilgi().Kopyala(m_oturum);
    DenenenSayfa sayfa(tur, ana);

    // A first load while the server is up.
    {
        auto spy = sayfa.baslat();
        QVERIFY(DenenenSayfa::bekle(*spy));
    }
    const int ilkSatirlar = sayfa.satirlar();
    QVERIFY(ilkSatirlar > 0);
    QVERIFY(m_kayit.mesajlar.isEmpty());

    std::unique_ptr<QSignalSpy> spy;
    if (yuklemeSirasinda) {
        const int onceki = m_relay->calls(sayfa.yontem());
        m_relay->arm(sayfa.yontem(), FaultyRelay::Fault::hold());
        spy = sayfa.baslat();
        QVERIFY(m_relay->waitForCalls(sayfa.yontem(), onceki + 1));
        QVERIFY(ana.mesgulMu(sayfa.sayfa()));
        m_standin.stop();
        m_relay->release();
    } else {
        m_standin.stop();
        spy = sayfa.baslat();
    }
    QVERIFY(DenenenSayfa::bekle(*spy));
    QTRY_COMPARE(m_kayit.genelHatalar.size(), genelHata);
    QTest::qWait(100);   // nothing more is reported later
    QCOMPARE(m_kayit.baglantiMesajlari(), baglantiMesaji);
    QCOMPARE(m_kayit.mesajlar.size(), baglantiMesaji);
    QCOMPARE(m_kayit.genelHatalar.size(), genelHata);
    QVERIFY(sayfa.grid()->isEnabled());
    QVERIFY(!ana.mesgulMu(sayfa.sayfa()));
    if (satirlarKalir)
        QCOMPARE(sayfa.satirlar(), ilkSatirlar);

    // Once the server is back, the same action fills the page again.
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_kayit.temizle();
    spy = sayfa.baslat();
    QVERIFY(DenenenSayfa::bekle(*spy));
    QCOMPARE(sayfa.satirlar(), ilkSatirlar);
    QVERIFY(sayfa.grid()->isEnabled());
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());
}

// A stock search started while the server is down, with the real pauses
// between the connection attempts; the server comes back while they last and
// the search shows its rows without a message.
void TstSunucuKesintisi::aramaBeklerkenSunucuGelir()
{
    FakeAnaPencere ana(m_standin.port());
    ana.sbilgi().Kopyala(m_oturum);
    DenenenSayfa sayfa(QStringLiteral("arama"), ana);
    m_standin.stop();

    std::atomic<int> beklemeler {0};
    setBaglanWait([&beklemeler](int ms) {
        ++beklemeler;
        QThread::msleep(ms);
    });
    QString yenidenBaslatma = QStringLiteral("not restarted");
    QTimer::singleShot(1200, [this, &yenidenBaslatma] { yenidenBaslatma = m_standin.start(); });
    auto spy = sayfa.baslat();
    QVERIFY(ana.mesgulMu(Sayfa::StokListesi));
    QVERIFY(DenenenSayfa::bekle(*spy));
    QVERIFY2(yenidenBaslatma.isEmpty(), qPrintable(yenidenBaslatma));
    QVERIFY(beklemeler >= 2);
    QVERIFY(beklemeler < baglanDenemeSayisi);
    QVERIFY(sayfa.satirlar() > 0);
    QVERIFY(sayfa.grid()->isEnabled());
    QVERIFY(!ana.mesgulMu(Sayfa::StokListesi));
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());
}

// The notification channel outlives a restart of the server: the manager
// registers anew and the next broadcast reaches the client.
void TstSunucuKesintisi::bildirimKanaliYenidenBaglanir()
{
    CallbackChannelManager kanal;
    kanal.setDSHostname(QStringLiteral("127.0.0.1"));
    kanal.setDSPort(QString::number(m_standin.port()));
    // Short waits between attempts, so that a restart that takes long on a busy
    // machine is not followed by a wait longer than the broadcasts below.
    kanal.setBackoff(100, 500);
    std::atomic<int> yayinlar {0};
    kanal.RegisterCallback([&yayinlar](const QJsonValue &deger) {
        if (deger.toString() == QLatin1String("yenile"))
            ++yayinlar;
        return QJsonValue(true);
    });
    // Broadcasts until one arrives: one sent while the client is not yet
    // registered is not kept for it.
    auto yayinla = [this, &yayinlar] {
        const int once = yayinlar;
        for (int i = 0; i < 40 && yayinlar == once; ++i) {
            try {
                ServerConnection baglanti;
                baglanti.setHostName(QStringLiteral("127.0.0.1"));
                baglanti.setPort(QString::number(m_standin.port()));
                BaglantiKapatici kapat(baglanti);
                baglanti.open();
                broadcastToChannel(baglanti, QStringLiteral("Kozalak"),
                                   QJsonValue(QStringLiteral("yenile")));
            } catch (const std::exception &) {
            }
            QTest::qWait(500);
        }
        return yayinlar > once;
    };
    QVERIFY(yayinla());

    // The server goes away without a word, as when it crashes: an orderly stop
    // would answer the waiting poll with a close, which ends polling by design.
    ::kill(pid_t(m_standin.processId()), SIGKILL);
    m_standin.stop();
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    QVERIFY(yayinla());
    QVERIFY(kanal.isPolling());
    kanal.stop();
    QVERIFY(m_kayit.mesajlar.isEmpty());
}

QTEST_MAIN(TstSunucuKesintisi)
#include "tst_sunucukesintisi.moc"
