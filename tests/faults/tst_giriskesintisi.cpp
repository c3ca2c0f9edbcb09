// The login while the server is down, dies before it answers, answers late,
// or its answer breaks off or arrives malformed: the window says
// "Bağlantı Kurulamadı !" (after the call's error text), leaves the session
// record alone and lets the user try again; the next attempt logs in.

#include "arizasahnesi.h"
#include "faultyrelay.h"
#include "standinprocess.h"

#include "app/ayardosyasi.h"
#include "app/girisdevirleri.h"
#include "app/girisformu.h"
#include "app/machineidentity.h"
#include "app/processend.h"
#include "widgets/buyukharfedit.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>

using namespace orvan;
using namespace orvan::test;

// Each row of giris_data makes one login attempt against one failure, then restarts the server
// process and logs in again with the same window.
class TstGirisKesintisi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void giris_data();
    void giris();

private:
    // One attempt with the demo dealer's name and password; true when it ended.
    bool dene(Tgirisform &w);

    StandinProcess m_standin;
    std::unique_ptr<FaultyRelay> m_relay;
    QTemporaryDir m_dizin;
    MesajKaydi m_kayit;
    // Counters for the hooks set in initTestCase. giris expects m_surecBitti to stay zero through
    // both attempts and m_devirler through the first.
    int m_surecBitti = 0;
    int m_devirler = 0;
};

void TstGirisKesintisi::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_relay = std::make_unique<FaultyRelay>(m_standin.port());
    qputenv("ORVAN_APP_SERVER_HOST", "127.0.0.1");
    // The settings folder and the machine sources point into the temporary directory m_dizin.
    setAyarKlasoruOverride(m_dizin.path());
    MachineSources kaynaklar;
    kaynaklar.sysRoot = m_dizin.filePath(QStringLiteral("sys"));
    setMachineSources(kaynaklar);
    // The hook set here only counts its calls.
    setSurecBitirici([this] { ++m_surecBitti; });
    GirisDevirleri &d = girisDevirleri();
    d.guncellemeIndir = [this](QWidget *, int, ServerConnection &) { ++m_devirler; };
    d.istekFormuAc = [this](QWidget *, const QString &) { ++m_devirler; };
    d.cariSecimiAc = [this](QWidget *, ServerConnection &, TSonucBilgisi &) {
        ++m_devirler;
        return true;
    };
    m_kayit.bagla();
    setBaglanWait([](int) {});
}

void TstGirisKesintisi::init()
{
    // init runs before each data row, so every row starts from zero.
    m_kayit.temizle();
    m_surecBitti = 0;
    m_devirler = 0;
}

void TstGirisKesintisi::cleanupTestCase()
{
    // m_relay is null when initTestCase skipped before creating it.
    if (m_relay)
        m_relay->stop();
    m_standin.stop();
    MesajKaydi::coz();
    setBaglanWait({});
    resetMachineSources();
    setSurecBitirici({});
    girisDevirleri() = GirisDevirleri();
}

bool TstGirisKesintisi::dene(Tgirisform &w)
{
    w.adi->setText(QStringLiteral("BAYI"));
    w.sifre->setText(QStringLiteral("1234"));
    QSignalSpy bitti(&w, &Tgirisform::denemeBitti);
    QSignalSpy kapandi(&w, &QDialog::finished);
    w.Button1->click();
    // Ends when either denemeBitti or the dialog's finished signal arrives within 20000 ms.
    // finished also covers the row that expects result Accepted.
    return QTest::qWaitFor([&] { return bitti.count() + kapandi.count() > 0; }, 20000);
}

void TstGirisKesintisi::giris_data()
{
    QTest::addColumn<QString>("ariza");   // empty: the server is down
    QTest::addColumn<int>("mesajlar");    // before the retry
    QTest::addColumn<bool>("girdi");      // the first attempt logs in

    // mesajlar counts messages recorded before the retry. The hold row expects 2, the last being
    // the connection text checked below.
    QTest::newRow("sunucu kapalı") << QString() << 1 << false;
    QTest::newRow("cevaptan önce durur") << "cevaptan önce durur" << 2 << false;
    QTest::newRow("yarıda kesilir") << "yarıda kesilir" << 2 << false;
    QTest::newRow("yarım json") << "yarım json" << 2 << false;
    QTest::newRow("yavaş") << "yavaş" << 0 << true;
}

void TstGirisKesintisi::giris()
{
    QFETCH(QString, ariza);
    QFETCH(int, mesajlar);
    QFETCH(bool, girdi);

    const QString yontem = QStringLiteral("BuyukGetir");
    ServerConnection bagc;
    // The down-server row connects straight to the server's port, which is stopped below; the
    // other rows go through the relay.
    bagc.setPort(QString::number(ariza.isEmpty() ? m_standin.port() : m_relay->port()));
    bagc.setConnectTimeout(1000);
    TSonucBilgisi bilgi;
    Tgirisform w(bagc, bilgi);
    w.idsi = QStringLiteral("DEMO-BAYI");

    // Taken before arming, so the relay's count for this row can be checked as exactly one more.
    const int cagrilar = m_relay->calls(yontem);
    std::thread durdurucu;
    if (ariza.isEmpty()) {
        m_standin.stop();
    } else if (ariza == QStringLiteral("cevaptan önce durur")) {
        // The login request stays at the relay until the helper thread has seen it counted, killed
        // the server process and waited 300 ms; the release then forwards it to a dead server, and
        // the relay resets the client. If no call arrives within 20000 ms, the thread just
        // returns.
        m_relay->arm(yontem, FaultyRelay::Fault::hold());
        const qint64 pid = m_standin.processId();
        FaultyRelay *relay = m_relay.get();
        durdurucu = std::thread([relay, yontem, cagrilar, pid] {
            if (!relay->waitForCalls(yontem, cagrilar + 1, 20000))
                return;
            ::kill(pid_t(pid), SIGKILL);
            QThread::msleep(300);
            relay->release();
        });
    } else if (ariza == QStringLiteral("yavaş")) {
        m_relay->arm(yontem, FaultyRelay::Fault::delay(5000));
    } else if (ariza == QStringLiteral("yarıda kesilir")) {
        m_relay->arm(yontem, FaultyRelay::Fault::resetMidBody());
    } else {
        // The body is replaced by a fixed text that stops in the middle of an object.
        m_relay->arm(yontem, FaultyRelay::Fault::editBody([](const QByteArray &) {
            return QByteArray("{\"result\":[{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,");
        }));
    }

    QVERIFY(dene(w));
    // Joined before the checks, so the kill and the release are done.
    if (durdurucu.joinable())
        durdurucu.join();
    QCOMPARE(m_kayit.mesajlar.size(), mesajlar);
    QCOMPARE(m_kayit.genelHatalar.size(), 0);
    QCOMPARE(m_surecBitti, 0);
    QCOMPARE(m_devirler, 0);
    // The relay is not on the path in the down-server row, so its count is checked only in the
    // other rows.
    if (!ariza.isEmpty())
        QCOMPARE(m_relay->calls(yontem), cagrilar + 1);
    if (girdi) {
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(bilgi.CARINO() > 0);
        return;
    }
    QCOMPARE(m_kayit.mesajlar.last(), QStringLiteral("Bağlantı Kurulamadı !"));
    QCOMPARE(bilgi.CARINO(), 0);
    QVERIFY(w.Button1->isEnabled());
    QVERIFY(!w.denemede());

    // The server is back: the same window logs in.
    m_standin.stop();
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_kayit.temizle();
    // The retry uses the same window and the same connection settings as the first attempt.
    QVERIFY(dene(w));
    QVERIFY2(m_kayit.mesajlar.isEmpty(), qPrintable(m_kayit.mesajlar.join(QLatin1Char('|'))));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(bilgi.CARINO() > 0);
    QCOMPARE(bilgi.ADI(), QStringLiteral("BAYI"));
    QCOMPARE(m_surecBitti, 0);
}

QTEST_MAIN(TstGirisKesintisi)
#include "tst_giriskesintisi.moc"
