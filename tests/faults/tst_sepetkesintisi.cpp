// Adding to the basket and sending an order while the connection fails: the
// server is down, dies before it answers, answers late, or its answer breaks
// off or arrives malformed after the server has done the work. The client
// shows its message or the general error report, sends every request once
// and only once, and the stand-in's own data holds each basket line and each
// order exactly once. The next attempt, answered properly, goes through.

#include "arizasahnesi.h"
#include "faultyrelay.h"
#include "fakeanapencere.h"
#include "standinprocess.h"

#include "basket/onaysip.h"
#include "basket/sepetcagrilari.h"
#include "basket/secenekgrubu.h"
#include "basket/sepetsayfasi.h"
#include "catalogue/stokayrintidialog.h"
#include "catalogue/stoksatiriacici.h"
#include "widgets/grid.h"

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>

using namespace orvan;
using namespace orvan::test;

namespace {

FaultyRelay::Fault ariza(const QString &ad)
{
    if (ad == QStringLiteral("yavaş"))
        return FaultyRelay::Fault::delay(5000);
    if (ad == QStringLiteral("yarıda kesilir"))
        return FaultyRelay::Fault::resetMidBody();
    if (ad == QStringLiteral("yarım json"))
        return FaultyRelay::Fault::editBody([](const QByteArray &) {
            return QByteArray("{\"result\":[tr");
        });
    if (ad == QStringLiteral("cevaptan önce durur"))
        return FaultyRelay::Fault::hold();
    if (ad == QStringLiteral("kapanmayan paket"))
        return FaultyRelay::Fault::editBody([](QByteArray body) {
            return body.replace("</DATAPACKET>", "");
        });
    qFatal("unknown fault %s", qPrintable(ad));
}

} // namespace

class TstSepetKesintisi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sepeteEkleme_data();
    void sepeteEkleme();
    void siparisGonderme_data();
    void siparisGonderme();
    void secimKesintisi_data();
    void secimKesintisi();
    void eklemeyiTekrarlama_data();
    void eklemeyiTekrarlama();
    void sepetYuklemesi_data();
    void sepetYuklemesi();
    void satirDegisikligi_data();
    void satirDegisikligi();
    void silme_data();
    void silme();

private:
    void arizaVerisi();
    // For "cevaptan önce durur": once the held call has reached the relay, the
    // server is killed and the call let go (from another thread, as the
    // client's call blocks the UI thread).
    void durdurucuBaslat(const QString &yontem, int cagri);
    void durdurucuBitir();
    QString sunucuyuBaslat();

    StandinProcess m_standin;
    std::unique_ptr<FaultyRelay> m_relay;
    std::thread m_durdurucu;
    TSonucBilgisi m_oturum;
    MesajKaydi m_kayit;
    DataSet m_stoklar;
};

void TstSepetKesintisi::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_relay = std::make_unique<FaultyRelay>(m_standin.port());
    SunucuGozu sunucu(m_standin.port());
    QVERIFY(sunucu.oturumAl(m_oturum));
    m_stoklar = sunucu.yeniStoklar(m_oturum.CARINO());
    QVERIFY(m_stoklar.recordCount() >= 3);
    m_kayit.bagla();
    setBaglanWait([](int) {});
    Tstokayarinti::setYanitlayici([](Tstokayarinti &d) {
        d.setAdet(3);
        return int(QDialog::Accepted);
    });
    setOnaySipResponder([](const QString &) { return 1; });
}

void TstSepetKesintisi::init()
{
    m_kayit.temizle();
    SunucuGozu(m_standin.port()).sepetiBosalt(m_oturum);
}

void TstSepetKesintisi::cleanup()
{
    durdurucuBitir();
    // Every case leaves the server running for the next one.
    bool calisiyor = false;
    try {
        TSonucBilgisi oturum;
        calisiyor = SunucuGozu(m_standin.port()).oturumAl(oturum);
    } catch (const std::exception &) {
    }
    if (!calisiyor) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }
}

void TstSepetKesintisi::cleanupTestCase()
{
    durdurucuBitir();
    if (m_relay)
        m_relay->stop();
    m_standin.stop();
    MesajKaydi::coz();
    setBaglanWait({});
    Tstokayarinti::setYanitlayici({});
    setOnaySipResponder({});
}

void TstSepetKesintisi::durdurucuBaslat(const QString &yontem, int cagri)
{
    const qint64 pid = m_standin.processId();
    const quint16 port = m_standin.port();
    FaultyRelay *relay = m_relay.get();
    m_durdurucu = std::thread([=] {
        if (!relay->waitForCalls(yontem, cagri, 20000))
            return;
        ::kill(pid_t(pid), SIGKILL);
        // Let the call go once nothing listens on the server's port any more.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (!s.waitForConnected(200))
                break;
            QThread::msleep(20);
        }
        relay->release();
    });
}

void TstSepetKesintisi::durdurucuBitir()
{
    if (m_durdurucu.joinable())
        m_durdurucu.join();
}

QString TstSepetKesintisi::sunucuyuBaslat()
{
    m_standin.stop();
    return m_standin.start();
}

void TstSepetKesintisi::arizaVerisi()
{
    QTest::addColumn<QString>("ariza");   // empty: the server is down before the call
    QTest::addColumn<int>("baglantiMesaji");
    QTest::addColumn<int>("genelHata");
    QTest::addColumn<bool>("sunucuYapti");   // the server did the work

    QTest::newRow("sunucu kapalı") << QString() << 1 << 0 << false;
    QTest::newRow("cevaptan önce durur") << "cevaptan önce durur" << 0 << 1 << false;
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << 0 << 1 << true;
    QTest::newRow("yarım json") << "yarım json" << 0 << 1 << true;
    QTest::newRow("yavaş") << "yavaş" << 0 << 0 << true;
}

void TstSepetKesintisi::sepeteEkleme_data()
{
    arizaVerisi();
}

void TstSepetKesintisi::sepeteEkleme()
{
    QFETCH(QString, ariza);
    QFETCH(int, baglantiMesaji);
    QFETCH(int, genelHata);
    QFETCH(bool, sunucuYapti);

    const QString yontem = QStringLiteral("SepetEkle2");
    const int stokAlani = m_stoklar.fieldIndex(QStringLiteral("STOK_STOKNO"));
    const int birinci = int(m_stoklar.asInt(0, stokAlani));
    const int ikinci = int(m_stoklar.asInt(1, stokAlani));

    FakeAnaPencere ana(ariza.isEmpty() ? m_standin.port() : m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    const int cagrilar = m_relay->calls(yontem);
    if (ariza.isEmpty()) {
        m_standin.stop();
    } else {
        m_relay->arm(yontem, ::ariza(ariza));
        if (ariza == QStringLiteral("cevaptan önce durur"))
            durdurucuBaslat(yontem, cagrilar + 1);
    }

    StokSatiriAc(ana, m_stoklar, birinci);
    durdurucuBitir();

    QCOMPARE(m_kayit.baglantiMesajlari(), baglantiMesaji);
    QCOMPARE(m_kayit.mesajlar.size(), baglantiMesaji);
    QCOMPARE(m_kayit.genelHatalar.size(), genelHata);
    // An add that was sent reloads the basket, answered or not: the server may
    // hold the line although its answer was lost.
    QCOMPARE(ana.sepetYuklemeSayisi, baglantiMesaji == 0 ? 1 : 0);
    if (!ariza.isEmpty())
        QCOMPARE(m_relay->calls(yontem), cagrilar + 1);

    if (m_standin.processId() == 0 || (!ariza.isEmpty() && !sunucuYapti)) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }
    SunucuGozu sunucu(m_standin.port());
    DataSet sepet = sunucu.sepet(m_oturum.CARINO());
    QCOMPARE(satirSayisi(sepet, "STOKNO", birinci), sunucuYapti ? 1 : 0);
    QCOMPARE(sepet.recordCount(), sunucuYapti ? 1 : 0);

    // The next add, answered properly, goes through; nothing else changes.
    m_kayit.temizle();
    FakeAnaPencere sonra(m_relay->port());
    sonra.sbilgi().Kopyala(m_oturum);
    StokSatiriAc(sonra, m_stoklar, ikinci);
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QVERIFY(m_kayit.genelHatalar.isEmpty());
    QCOMPARE(sonra.sepetYuklemeSayisi, 1);
    sepet = sunucu.sepet(m_oturum.CARINO());
    QCOMPARE(satirSayisi(sepet, "STOKNO", birinci), sunucuYapti ? 1 : 0);
    QCOMPARE(satirSayisi(sepet, "STOKNO", ikinci), 1);
    const int miktar = sepet.fieldIndex(QStringLiteral("MIKTAR"));
    for (int row = 0; row < sepet.recordCount(); ++row)
        QCOMPARE(sepet.value(row, miktar).toDouble(), 3.0);
}

void TstSepetKesintisi::siparisGonderme_data()
{
    QTest::addColumn<QString>("ariza");   // empty: the server is down before the call
    QTest::addColumn<QStringList>("mesajlar");  // the start of each message shown
    QTest::addColumn<int>("genelHata");
    QTest::addColumn<int>("cagri");       // SiparisKaydet calls through the relay
    QTest::addColumn<bool>("sunucuYapti");
    QTest::addColumn<int>("gorunenSatir");  // basket lines shown afterwards

    const QString kaydedildi = QStringLiteral("Siparişiniz Gönderildi !");
    // Nothing was sent: the basket and the note stay as they were.
    QTest::newRow("sunucu kapalı")
        << QString()
        << QStringList{baglantiKurulamiyorMesaji(), QStringLiteral("Sipariş Göndermede Hata")}
        << 0 << 0 << false << 3;
    // The order never reached the server, nor did the repeats: the user is told
    // that the outcome is not known; the reload fails too, and the lines stay in
    // view, not to be sent before a good load.
    QTest::newRow("cevaptan önce durur")
        << "cevaptan önce durur"
        << QStringList{QStringLiteral("Siparişin kaydedilip kaydedilmediği")} << 1
        << 1 + siparisTekrarSayisi << false << 3;
    // The answer was lost after the save: the repeat with the same key gets the
    // server's first answer, and the client says what it says.
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << QStringList{kaydedildi} << 0 << 2
                                    << true << 1;
    QTest::newRow("yarım json") << "yarım json" << QStringList{kaydedildi} << 0 << 2 << true
                                << 1;
    QTest::newRow("yavaş") << "yavaş" << QStringList{kaydedildi} << 0 << 1 << true << 1;
}

void TstSepetKesintisi::siparisGonderme()
{
    QFETCH(QString, ariza);
    QFETCH(QStringList, mesajlar);
    QFETCH(int, genelHata);
    QFETCH(int, cagri);
    QFETCH(bool, sunucuYapti);
    QFETCH(int, gorunenSatir);

    const QString yontem = QStringLiteral("SiparisKaydet");
    const qint32 carino = m_oturum.CARINO();
    SunucuGozu sunucu(m_standin.port());

    // Three basket lines, the first two selected.
    const int stokAlani = m_stoklar.fieldIndex(QStringLiteral("STOK_STOKNO"));
    QList<qint64> secilenler;
    for (int row = 0; row < 3; ++row)
        QCOMPARE(sunucu.sepeteEkle(m_oturum, m_stoklar, row, row + 1.0), 1);
    {
        const DataSet sepet = sunucu.sepet(carino);
        QCOMPARE(sepet.recordCount(), 3);
        const int sirano = sepet.fieldIndex(QStringLiteral("SIRANO"));
        const int stokno = sepet.fieldIndex(QStringLiteral("STOKNO"));
        for (int row = 0; row < 3; ++row) {
            const bool sec = sepet.asInt(row, stokno) != m_stoklar.asInt(2, stokAlani);
            sunucu.secimYaz(int(sepet.asInt(row, sirano)), sec);
            if (sec)
                secilenler << sepet.asInt(row, stokno);
        }
    }
    const int oncekiSiparisler = sunucu.siparisler(carino).recordCount();

    FakeAnaPencere ana(ariza.isEmpty() ? m_standin.port() : m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    SepetSayfasi sayfa(&ana);
    ana.sepetYukleyici = [&sayfa] { sayfa.SepetYukle(); };
    sayfa.rolDuzeniUygula(m_oturum.MusteriTipi());
    sayfa.resize(1400, 800);
    sayfa.show();
    const QString not_ = QStringLiteral("Kesinti denemesi\nikinci satır");
    auto hazirla = [&] {
        sayfa.sayfaGosterildi();
        if (sayfa.boxkargo()->sayi() < 1)
            return false;
        sayfa.boxkargo()->dugme(0)->click();
        if (sayfa.kargocombo()->count() < 2)
            return false;
        sayfa.kargocombo()->setCurrentIndex(1);
        sayfa.aciklamagir()->setPlainText(not_);
        return true;
    };
    QVERIFY(hazirla());
    QCOMPARE(sayfa.sepet().recordCount(), 3);

    const int cagrilar = m_relay->calls(yontem);
    if (ariza.isEmpty()) {
        m_standin.stop();
    } else {
        m_relay->arm(yontem, ::ariza(ariza));
        if (ariza == QStringLiteral("cevaptan önce durur"))
            durdurucuBaslat(yontem, cagrilar + 1);
    }
    m_kayit.temizle();
    sayfa.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    durdurucuBitir();

    QVERIFY2(m_kayit.mesajlar.size() == mesajlar.size(),
             qPrintable(m_kayit.mesajlar.join(QStringLiteral(" | "))));
    for (int i = 0; i < mesajlar.size(); ++i)
        QVERIFY2(m_kayit.mesajlar.at(i).startsWith(mesajlar.at(i)),
                 qPrintable(m_kayit.mesajlar.at(i)));
    QCOMPARE(m_kayit.genelHatalar.size(), genelHata);
    if (!ariza.isEmpty())
        QCOMPARE(m_relay->calls(yontem), cagrilar + cagri);
    // The basket is loaded again after every send: it shows what the server
    // holds (what it showed, when that load failed too); the note goes once saved.
    QCOMPARE(sayfa.sepet().recordCount(), gorunenSatir);
    QCOMPARE(sayfa.aciklamagir()->toPlainText(), sunucuYapti ? QString() : not_);

    if (m_standin.processId() == 0 || (!ariza.isEmpty() && !sunucuYapti)) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }
    QCOMPARE(sunucu.siparisler(carino).recordCount(), oncekiSiparisler + (sunucuYapti ? 1 : 0));

    // The user shows the basket again and sends once more: what the server
    // still holds selected goes as one order, or there is nothing to send.
    m_kayit.temizle();
    QVERIFY(hazirla());
    QCOMPARE(sayfa.sepet().recordCount(), sunucuYapti ? 1 : 3);
    sayfa.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    const QString sonuc = sunucuYapti ? QStringLiteral("Gönderilecek Parça Yok ")
                                      : QStringLiteral("Siparişiniz Gönderildi !");
    QCOMPARE(m_kayit.mesajlar, QStringList{sonuc});
    QVERIFY(m_kayit.genelHatalar.isEmpty());

    // Exactly one order more, with the two selected lines; the third stays.
    const DataSet siparisler = sunucu.siparisler(carino);
    QCOMPARE(siparisler.recordCount(), oncekiSiparisler + 1);
    const int idno = int(siparisler.asInt(0, siparisler.fieldIndex(QStringLiteral("IDNO"))));
    const DataSet satirlar = sunucu.siparisSatirlari(carino, idno);
    QList<qint64> gidenler;
    for (int row = 0; row < satirlar.recordCount(); ++row)
        gidenler << satirlar.asInt(row, satirlar.fieldIndex(QStringLiteral("STOKNO")));
    std::sort(gidenler.begin(), gidenler.end());
    std::sort(secilenler.begin(), secilenler.end());
    QCOMPARE(gidenler, secilenler);
    const DataSet kalan = sunucu.sepet(carino);
    QCOMPARE(kalan.recordCount(), 1);
    QCOMPARE(satirSayisi(kalan, "STOKNO", m_stoklar.asInt(2, stokAlani)), 1);
}

void TstSepetKesintisi::secimKesintisi_data()
{
    QTest::addColumn<QString>("ariza");
    QTest::newRow("cevaptan önce durur") << "cevaptan önce durur";
    QTest::newRow("yarıda kesilir") << "yarıda kesilir";
    QTest::newRow("yarım json") << "yarım json";
}

// "Seçimleri Kaldır" whose first change breaks: the ticks on the page must
// show what the server holds, since the order is made from the server's
// selection; the order then carries exactly the lines shown ticked.
void TstSepetKesintisi::secimKesintisi()
{
    QFETCH(QString, ariza);

    const QString yontem = QStringLiteral("SepetSecimGuncelle");
    const qint32 carino = m_oturum.CARINO();
    SunucuGozu sunucu(m_standin.port());
    for (int row = 0; row < 2; ++row)
        QCOMPARE(sunucu.sepeteEkle(m_oturum, m_stoklar, row, 2.0), 1);
    {
        const DataSet sepet = sunucu.sepet(carino);
        const int sirano = sepet.fieldIndex(QStringLiteral("SIRANO"));
        for (int row = 0; row < sepet.recordCount(); ++row)
            sunucu.secimYaz(int(sepet.asInt(row, sirano)), true);
    }
    const int oncekiSiparisler = sunucu.siparisler(carino).recordCount();

    FakeAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    SepetSayfasi sayfa(&ana);
    ana.sepetYukleyici = [&sayfa] { sayfa.SepetYukle(); };
    sayfa.rolDuzeniUygula(m_oturum.MusteriTipi());
    sayfa.resize(1400, 800);
    sayfa.show();
    sayfa.sayfaGosterildi();
    QCOMPARE(sayfa.sepet().recordCount(), 2);

    const int cagrilar = m_relay->calls(yontem);
    m_relay->arm(yontem, ::ariza(ariza));
    if (ariza == QStringLiteral("cevaptan önce durur"))
        durdurucuBaslat(yontem, cagrilar + 1);
    m_kayit.temizle();
    sayfa.SecimleriKaldir();
    durdurucuBitir();
    QVERIFY(m_kayit.baglantiMesajlari() >= 1);
    QCOMPARE(m_relay->calls(yontem), cagrilar + 1);   // the rest is not tried
    if (m_standin.processId() == 0 || ariza == QStringLiteral("cevaptan önce durur")) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        // The reload after the failure found no server: the page takes no order
        // until the basket is loaded again, as the user does by opening it.
        sayfa.SepetYukle();
    }

    // The ticks on the page are the server's.
    auto secimler = [](const DataSet &sepet) {
        QMap<qint64, qint64> m;
        const int sirano = sepet.fieldIndex(QStringLiteral("SIRANO"));
        const int sec = sepet.fieldIndex(QStringLiteral("SEC"));
        for (int row = 0; row < sepet.recordCount(); ++row)
            m[sepet.asInt(row, sirano)] = sepet.asInt(row, sec);
        return m;
    };
    const QMap<qint64, qint64> gorunen = secimler(sayfa.sepet());
    QCOMPARE(gorunen, secimler(sunucu.sepet(carino)));

    // The order carries exactly the lines shown ticked.
    QList<qint64> isaretliler;
    const int siranoAlani = sayfa.sepet().fieldIndex(QStringLiteral("SIRANO"));
    const int stokAlani = sayfa.sepet().fieldIndex(QStringLiteral("STOKNO"));
    for (int row = 0; row < sayfa.sepet().recordCount(); ++row) {
        if (gorunen.value(sayfa.sepet().asInt(row, siranoAlani)) == 1)
            isaretliler << sayfa.sepet().asInt(row, stokAlani);
    }
    QVERIFY(!isaretliler.isEmpty());
    sayfa.boxkargo()->dugme(0)->click();
    sayfa.kargocombo()->setCurrentIndex(1);
    m_kayit.temizle();
    sayfa.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    QCOMPARE(m_kayit.mesajlar, QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
    const DataSet siparisler = sunucu.siparisler(carino);
    QCOMPARE(siparisler.recordCount(), oncekiSiparisler + 1);
    const int idno = int(siparisler.asInt(0, siparisler.fieldIndex(QStringLiteral("IDNO"))));
    const DataSet satirlar = sunucu.siparisSatirlari(carino, idno);
    QList<qint64> gidenler;
    for (int row = 0; row < satirlar.recordCount(); ++row)
        gidenler << satirlar.asInt(row, satirlar.fieldIndex(QStringLiteral("STOKNO")));
    std::sort(gidenler.begin(), gidenler.end());
    std::sort(isaretliler.begin(), isaretliler.end());
    QCOMPARE(gidenler, isaretliler);
}

void TstSepetKesintisi::eklemeyiTekrarlama_data()
{
    QTest::addColumn<QString>("ariza");
    QTest::addColumn<bool>("sunucuYapti");

    QTest::newRow("cevaptan önce durur") << "cevaptan önce durur" << false;
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << true;
    QTest::newRow("yarım json") << "yarım json" << true;
}

// A double click on a stock whose add broke off, then a second double click:
// when the server took the first add, the second opens the stock's basket
// line for change instead of adding the quantity once more.
void TstSepetKesintisi::eklemeyiTekrarlama()
{
    QFETCH(QString, ariza);
    QFETCH(bool, sunucuYapti);

    const QString yontem = QStringLiteral("SepetEkle2");
    const qint32 carino = m_oturum.CARINO();
    const int stokno =
        int(m_stoklar.asInt(0, m_stoklar.fieldIndex(QStringLiteral("STOK_STOKNO"))));

    FakeAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    // The basket page's load, on the client's own connection.
    ana.sepetYukleyici = [&ana, carino] {
        try {
            sepetVerisiAl(ana.bagc(), carino, ana.sepetVerisi());
        } catch (const std::exception &hata) {
            reportGeneralError(QString::fromUtf8(hata.what()));
        }
    };
    ana.sepetYukle();
    QVERIFY(ana.sepetVerisi().isActive());

    const int cagrilar = m_relay->calls(yontem);
    m_relay->arm(yontem, ::ariza(ariza));
    if (ariza == QStringLiteral("cevaptan önce durur"))
        durdurucuBaslat(yontem, cagrilar + 1);
    stokSatiriniAc(ana, m_stoklar, SatirKaynagi::StokListesi, stokno);
    durdurucuBitir();
    QVERIFY(!m_kayit.genelHatalar.isEmpty());
    if (m_standin.processId() == 0 || !sunucuYapti) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }

    m_kayit.temizle();
    stokSatiriniAc(ana, m_stoklar, SatirKaynagi::StokListesi, stokno);
    QVERIFY(m_kayit.genelHatalar.isEmpty());
    QCOMPARE(m_relay->calls(yontem), cagrilar + (sunucuYapti ? 1 : 2));
    const DataSet sepet = SunucuGozu(m_standin.port()).sepet(carino);
    QCOMPARE(sepet.recordCount(), 1);
    QCOMPARE(sepet.value(0, sepet.fieldIndex(QStringLiteral("MIKTAR"))).toDouble(), 3.0);
}

void TstSepetKesintisi::sepetYuklemesi_data()
{
    QTest::addColumn<QString>("ariza");
    QTest::newRow("yarıda kesilir") << "yarıda kesilir";
    QTest::newRow("yarım json") << "yarım json";
    QTest::newRow("kapanmayan paket") << "kapanmayan paket";
}

// The basket tab shown again while the basket's answer breaks: the error is
// reported, the lines shown stay, and the next showing loads them anew.
void TstSepetKesintisi::sepetYuklemesi()
{
    QFETCH(QString, ariza);

    SunucuGozu sunucu(m_standin.port());
    for (int row = 0; row < 2; ++row)
        QCOMPARE(sunucu.sepeteEkle(m_oturum, m_stoklar, row, 1.0), 1);
    FakeAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    SepetSayfasi sayfa(&ana);
    sayfa.rolDuzeniUygula(m_oturum.MusteriTipi());
    sayfa.resize(1400, 800);
    sayfa.show();
    sayfa.sayfaGosterildi();
    QCOMPARE(sayfa.sepet().recordCount(), 2);
    const QString toplam = sayfa.geneltoplaml()->text();

    m_relay->arm(QStringLiteral("SepetVer2"), ::ariza(ariza));
    m_kayit.temizle();
    sayfa.sayfaGosterildi();
    QCOMPARE(m_kayit.genelHatalar.size(), 1);
    QCOMPARE(m_kayit.baglantiMesajlari(), 0);
    QCOMPARE(sayfa.sepet().recordCount(), 2);
    QCOMPARE(sayfa.geneltoplaml()->text(), toplam);

    m_kayit.temizle();
    QCOMPARE(sunucu.sepeteEkle(m_oturum, m_stoklar, 2, 1.0), 1);
    sayfa.sayfaGosterildi();
    QVERIFY(m_kayit.genelHatalar.isEmpty());
    QVERIFY(m_kayit.mesajlar.isEmpty());
    QCOMPARE(sayfa.sepet().recordCount(), 3);
}

void TstSepetKesintisi::satirDegisikligi_data()
{
    QTest::addColumn<QString>("ariza");
    QTest::addColumn<bool>("sunucuYapti");
    QTest::addColumn<int>("genelHata");
    // With the server gone, the basket's reload after the change breaks too.
    QTest::newRow("cevaptan önce durur") << "cevaptan önce durur" << false << 2;
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << true << 1;
    QTest::newRow("yarım json") << "yarım json" << true << 1;
}

// A basket line's quantity changed in the stock line dialog while the answer
// breaks: the basket shown must hold the server's quantity, since the order
// is made from the server's lines and confirmed on the totals shown.
void TstSepetKesintisi::satirDegisikligi()
{
    QFETCH(QString, ariza);
    QFETCH(bool, sunucuYapti);
    QFETCH(int, genelHata);

    // The main window's basket is the basket page's.
    class SepetliAnaPencere : public FakeAnaPencere
    {
    public:
        using FakeAnaPencere::FakeAnaPencere;
        DataSet &sepetVerisi() override { return sayfa->sepet(); }
        SepetSayfasi *sayfa = nullptr;
    };

    const QString yontem = QStringLiteral("SepetGuncelle2");
    const qint32 carino = m_oturum.CARINO();
    SunucuGozu sunucu(m_standin.port());
    QCOMPARE(sunucu.sepeteEkle(m_oturum, m_stoklar, 0, 1.0), 1);

    SepetliAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    SepetSayfasi sayfa(&ana);
    ana.sayfa = &sayfa;
    ana.sepetYukleyici = [&sayfa] { sayfa.SepetYukle(); };
    sayfa.rolDuzeniUygula(m_oturum.MusteriTipi());
    sayfa.show();
    sayfa.sayfaGosterildi();
    QCOMPARE(sayfa.sepet().recordCount(), 1);
    const int miktar = sayfa.sepet().fieldIndex(QStringLiteral("MIKTAR"));
    const int sirano =
        int(sayfa.sepet().asInt(0, sayfa.sepet().fieldIndex(QStringLiteral("SIRANO"))));

    Tstokayarinti::setYanitlayici([](Tstokayarinti &d) {
        d.setAdet(5);
        return int(QDialog::Accepted);
    });
    const int cagrilar = m_relay->calls(yontem);
    m_relay->arm(yontem, ::ariza(ariza));
    if (ariza == QStringLiteral("cevaptan önce durur"))
        durdurucuBaslat(yontem, cagrilar + 1);
    SepetSatiriAc(ana, sirano);
    durdurucuBitir();
    Tstokayarinti::setYanitlayici([](Tstokayarinti &d) {
        d.setAdet(3);
        return int(QDialog::Accepted);
    });
    QCOMPARE(m_kayit.genelHatalar.size(), genelHata);
    QCOMPARE(m_relay->calls(yontem), cagrilar + 1);
    if (!sunucuYapti) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }

    const DataSet sepet = sunucu.sepet(carino);
    QCOMPARE(sepet.value(0, sepet.fieldIndex(QStringLiteral("MIKTAR"))).toDouble(),
             sunucuYapti ? 5.0 : 1.0);
    QCOMPARE(sayfa.sepet().value(0, miktar).toDouble(), sunucuYapti ? 5.0 : 1.0);
}

void TstSepetKesintisi::silme_data()
{
    QTest::addColumn<bool>("hepsi");   // "Hepsini Sil", else "Satır Sil"
    QTest::addColumn<QString>("ariza");
    QTest::addColumn<bool>("sunucuYapti");

    for (bool hepsi : {false, true}) {
        const char *ad = hepsi ? "Hepsini Sil" : "Satır Sil";
        QTest::addRow("%s, cevaptan önce durur", ad) << hepsi << "cevaptan önce durur" << false;
        QTest::addRow("%s, yarıda kesilir", ad) << hepsi << "yarıda kesilir" << true;
        QTest::addRow("%s, yarım json", ad) << hepsi << "yarım json" << true;
    }
}

// A delete whose answer breaks: the basket shown must be the server's, so
// that no order is confirmed on lines the server no longer holds.
void TstSepetKesintisi::silme()
{
    QFETCH(bool, hepsi);
    QFETCH(QString, ariza);
    QFETCH(bool, sunucuYapti);

    const QString yontem = hepsi ? QStringLiteral("SepetHepsiniSil")
                                 : QStringLiteral("SepetSatirSil");
    const qint32 carino = m_oturum.CARINO();
    SunucuGozu sunucu(m_standin.port());
    for (int row = 0; row < 2; ++row)
        QCOMPARE(sunucu.sepeteEkle(m_oturum, m_stoklar, row, 1.0), 1);

    FakeAnaPencere ana(m_relay->port());
    ana.sbilgi().Kopyala(m_oturum);
    SepetSayfasi sayfa(&ana);
    sayfa.rolDuzeniUygula(m_oturum.MusteriTipi());
    sayfa.resize(1400, 800);
    sayfa.show();
    sayfa.sayfaGosterildi();
    QCOMPARE(sayfa.sepet().recordCount(), 2);
    QVERIFY(sayfa.grid()->setFocusedRecord(0));

    const int cagrilar = m_relay->calls(yontem);
    m_relay->arm(yontem, ::ariza(ariza));
    if (ariza == QStringLiteral("cevaptan önce durur"))
        durdurucuBaslat(yontem, cagrilar + 1);
    m_kayit.temizle();
    if (hepsi)
        sayfa.HepsiniSil();
    else
        sayfa.SatirSil();
    durdurucuBitir();
    QVERIFY(!m_kayit.genelHatalar.isEmpty());
    QCOMPARE(m_relay->calls(yontem), cagrilar + 1);
    if (!sunucuYapti) {
        const QString hata = sunucuyuBaslat();
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
    }

    auto satirlar = [](const DataSet &sepet) {
        QList<qint64> l;
        const int sirano = sepet.fieldIndex(QStringLiteral("SIRANO"));
        for (int row = 0; row < sepet.recordCount(); ++row)
            l << sepet.asInt(row, sirano);
        std::sort(l.begin(), l.end());
        return l;
    };
    const QList<qint64> sunucuda = satirlar(sunucu.sepet(carino));
    QCOMPARE(sunucuda.size(), sunucuYapti ? (hepsi ? 0 : 1) : 2);
    QCOMPARE(satirlar(sayfa.sepet()), sunucuda);
}

QTEST_MAIN(TstSepetKesintisi)
#include "tst_sepetkesintisi.moc"
