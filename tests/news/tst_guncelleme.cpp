// The version update against the stand-in server's download server: the
// installer arrives with progress, is saved in the local application-data
// folder (an old one deleted first) and started with "/silent"; an answer other
// than 200 or a refused connection shows the error and starts nothing. The
// program ends in every case: a child run of this test program, with the real
// process end, shows the exit code.

#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "server/await.h"
#include "news/dosyaindir.h"
#include "news/guncellemekurallari.h"
#include "standinprocess.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace orvan;
using namespace orvan::test;

namespace {

// A port on which nothing listens.
quint16 kapaliPort()
{
    QTcpServer gecici;
    gecici.listen(QHostAddress::LocalHost, 0);
    const quint16 port = gecici.serverPort();
    gecici.close();
    return port;
}

QString izDosyasi(const QString &veriKlasoru)
{
    return QDir(veriKlasoru).filePath(QStringLiteral("Orvan/kurulum.log"));
}

QByteArray izOku(const QString &veriKlasoru)
{
    QFile iz(izDosyasi(veriKlasoru));
    return iz.open(QIODevice::ReadOnly) ? iz.readAll() : QByteArray();
}

// The child run: the window with the real process end; messages go to stdout.
int cocukCalistir(int argc, char **argv)
{
    QApplication app(argc, argv);
    setMesajKutusuResponder([](const MesajKutusuIstek &istek) {
        std::printf("MESAJ: %s\n", istek.metin.toUtf8().constData());
        std::fflush(stdout);
        return int(SonucTamam);
    });
    Tdosyaindir pencere(nullptr, 7, QUrl(QString::fromLocal8Bit(argv[2])));
    pencere.exec();
    return 3;   // never reached: the window ends the process
}

} // namespace

class TestGuncelleme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kurulumIndirilipBaslatilir();
    void hatadaHicbirSeyBaslamaz_data();
    void hatadaHicbirSeyBaslamaz();
    void surecKodSifirlaBiter_data();
    void surecKodSifirlaBiter();
    void sabitBasliklarVeBoyBilinmeden();
    void ilerlemeVeriGeldikce();
    void eskiKurulumSilinemezse();

private:
    StandinProcess m_standin;
    QTemporaryDir m_veri;
    QStringList m_mesajlar;
    int m_bitis = 0;
};

void TestGuncelleme::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built");
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    QVERIFY(m_standin.webPort() != 0);
    qputenv("XDG_DATA_HOME", m_veri.path().toUtf8());
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestGuncelleme::init()
{
    m_mesajlar.clear();
    m_bitis = 0;
    QFile::remove(izDosyasi(m_veri.path()));
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
    setSurecBitirici([this] { ++m_bitis; });
}

void TestGuncelleme::cleanup()
{
    setMesajKutusuResponder({});
    setSurecBitirici({});
}

void TestGuncelleme::kurulumIndirilipBaslatilir()
{
    // An old installer is replaced, never started.
    QFile eski(kurulumDosyasiYolu());
    QVERIFY(eski.open(QIODevice::WriteOnly));
    eski.write("#!/bin/sh\necho eski >> \"$XDG_DATA_HOME/eski.log\"\n");
    eski.close();

    const QUrl adres(
        kurulumAdresi(QStringLiteral("http://127.0.0.1:%1").arg(m_standin.webPort())));
    Tdosyaindir pencere(nullptr, 7, adres);
    QVERIFY(pencere.sLabel1->text().endsWith(QStringLiteral("Version: 7-6")));
    QCOMPARE(pencere.bilgi->text(), QStringLiteral("bilgi"));
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.show();
    pencere.FormActivate();
    pencere.FormActivate();   // a second activation starts nothing more
    QVERIFY(bitti.wait(20000));
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QCOMPARE(m_bitis, 1);
    QVERIFY(m_mesajlar.isEmpty());

    // Progress in the user's number format, the bar full.
    QVERIFY2(pencere.bilgi->text().startsWith(QStringLiteral("Bilgi: %100,00  İndirilen: 0,00/")),
             qPrintable(pencere.bilgi->text()));
    QVERIFY(pencere.bilgi->text().endsWith(QStringLiteral(" Mb")));
    QCOMPARE(pencere.ProgressBar1->value(), pencere.ProgressBar1->maximum());
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    pencere.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/dosya-indir.png"));

    QFile kurulum(kurulumDosyasiYolu());
    QVERIFY(kurulum.open(QIODevice::ReadOnly));
    QVERIFY(kurulum.readAll().startsWith("#!/bin/sh\n# Orvan Otomotiv B2B installer"));
    QVERIFY(kurulum.permissions() & QFileDevice::ExeOwner);
    // The installer ran with "/silent" and left its trace.
    QTRY_VERIFY_WITH_TIMEOUT(izOku(m_veri.path()).contains("sessiz kurulum"), 10000);
    QVERIFY(!QFile::exists(m_veri.filePath(QStringLiteral("eski.log"))));
}

void TestGuncelleme::hatadaHicbirSeyBaslamaz_data()
{
    QTest::addColumn<QString>("adres");
    QTest::addColumn<QString>("hata");
    QTest::newRow("404") << QStringLiteral("http://127.0.0.1:%1/yok/exe/OrvanSetup.exe")
                         << QStringLiteral("HTTP/1.1 404 ");
    QTest::newRow("bağlantı reddedildi")
        << QStringLiteral("http://127.0.0.1:%2/exe/OrvanSetup.exe") << QStringLiteral("refused");
}

void TestGuncelleme::hatadaHicbirSeyBaslamaz()
{
    QFETCH(QString, adres);
    QFETCH(QString, hata);
    QFile::remove(kurulumDosyasiYolu());
    const QUrl url(adres.contains(QLatin1String("%1")) ? adres.arg(m_standin.webPort())
                                                       : adres.arg(kapaliPort()));
    Tdosyaindir pencere(nullptr, 5, url);
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.FormActivate();
    QVERIFY(bitti.wait(20000));
    QCOMPARE(bitti.at(0).at(0).toBool(), false);
    QCOMPARE(m_mesajlar.size(), 1);
    QVERIFY2(m_mesajlar.at(0).startsWith(QStringLiteral("Hata Oluştu !\r\nHata: ")),
             qPrintable(m_mesajlar.at(0)));
    QVERIFY2(m_mesajlar.at(0).contains(hata, Qt::CaseInsensitive), qPrintable(m_mesajlar.at(0)));
    QCOMPARE(m_bitis, 1);
    QVERIFY(!QFile::exists(kurulumDosyasiYolu()));
    QTest::qWait(300);
    QVERIFY(!QFile::exists(izDosyasi(m_veri.path())));
}

void TestGuncelleme::surecKodSifirlaBiter_data()
{
    QTest::addColumn<QString>("yol");
    QTest::addColumn<bool>("basarili");
    QTest::newRow("kurulum başlar") << "/exe/OrvanSetup.exe" << true;
    QTest::newRow("404") << "/yok/exe/OrvanSetup.exe" << false;
}

void TestGuncelleme::surecKodSifirlaBiter()
{
    QFETCH(QString, yol);
    QFETCH(bool, basarili);
    QProcess cocuk;
    cocuk.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--indir"),
                 QStringLiteral("http://127.0.0.1:%1%2").arg(m_standin.webPort()).arg(yol)});
    QVERIFY(cocuk.waitForFinished(30000));
    const QString cikti = QString::fromUtf8(cocuk.readAllStandardOutput());
    QCOMPARE(cocuk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cocuk.exitCode(), 0);
    QCOMPARE(cikti.contains(QStringLiteral("MESAJ: Hata Oluştu !")), !basarili);
    if (basarili)
        QTRY_VERIFY_WITH_TIMEOUT(izOku(m_veri.path()).contains("sessiz kurulum"), 10000);
}

void TestGuncelleme::sabitBasliklarVeBoyBilinmeden()
{
    // A server of our own that announces no length: no progress line, the
    // installer still arrives; the request carries the fixed headers.
    QTcpServer sunucu;
    QVERIFY(sunucu.listen(QHostAddress::LocalHost, 0));
    QByteArray istek;
    connect(&sunucu, &QTcpServer::newConnection, this, [&sunucu, &istek] {
        QTcpSocket *soket = sunucu.nextPendingConnection();
        connect(soket, &QTcpSocket::readyRead, soket, [soket, &istek] {
            istek += soket->readAll();
            if (!istek.contains("\r\n\r\n"))
                return;
            soket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                         "Connection: close\r\n\r\n#!/bin/sh\nexit 0\n");
            soket->disconnectFromHost();
        });
    });
    Tdosyaindir pencere(nullptr, 7,
                        QUrl(QStringLiteral("http://127.0.0.1:%1/exe/OrvanSetup.exe")
                                 .arg(sunucu.serverPort())));
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.FormActivate();
    QVERIFY(bitti.wait(20000));
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QCOMPARE(pencere.bilgi->text(), QStringLiteral("bilgi"));
    QFile kurulum(kurulumDosyasiYolu());
    QVERIFY(kurulum.open(QIODevice::ReadOnly));
    QCOMPARE(kurulum.readAll(), QByteArray("#!/bin/sh\nexit 0\n"));

    const QString metin = QString::fromLatin1(istek);
    QVERIFY2(metin.startsWith(QStringLiteral("GET /exe/OrvanSetup.exe HTTP/1.1\r\n")),
             qPrintable(metin));
    for (const QString &satir :
         {QStringLiteral("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,"
                         "image/webp,image/apng,*/*;q=0.8\r\n"),
          QStringLiteral("Accept-Language: en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4\r\n"),
          QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) "
                         "AppleWebKit/537.36 (KHTML, like Gecko) Chrome/60.0.3112.32 "
                         "Safari/537.36\r\n")}) {
        QVERIFY2(metin.contains(satir, Qt::CaseInsensitive), qPrintable(satir + metin));
    }
    QVERIFY(!metin.contains(QStringLiteral("Cookie"), Qt::CaseInsensitive));
    // The network layer offers gzip and deflate (and the newer codings it can
    // unpack) and unpacks the answer itself.
    QVERIFY2(metin.contains(QRegularExpression(QStringLiteral("\r\nAccept-Encoding: [^\r]*gzip, "
                                                              "deflate\r\n"))),
             qPrintable(metin));
}

void TestGuncelleme::ilerlemeVeriGeldikce()
{
    // A server of our own that sends half of a 4 MB installer, then waits.
    const QByteArray govde = "#!/bin/sh\nexit 0\n" + QByteArray(4 * 1024 * 1024 - 17, '#');
    QTcpServer sunucu;
    QVERIFY(sunucu.listen(QHostAddress::LocalHost, 0));
    QPointer<QTcpSocket> soket;
    connect(&sunucu, &QTcpServer::newConnection, this, [&sunucu, &soket, &govde] {
        soket = sunucu.nextPendingConnection();
        connect(soket, &QTcpSocket::readyRead, soket, [&soket, &govde] {
            if (!soket->readAll().contains("\r\n\r\n"))
                return;
            soket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                         "Content-Length: " + QByteArray::number(govde.size()) + "\r\n\r\n");
        });
    });
    // The first half in pieces, as a slow line delivers it, then a byte now and
    // then (the network layer reports progress at most every few milliseconds).
    QTimer parcalar;
    int gonderilen = 0;
    connect(&parcalar, &QTimer::timeout, this, [&] {
        if (!soket)
            return;
        const int parca = gonderilen < govde.size() / 2 ? 256 * 1024 : 1;
        soket->write(govde.mid(gonderilen, parca));
        gonderilen += parca;
    });
    parcalar.start(80);
    Tdosyaindir pencere(nullptr, 7,
                        QUrl(QStringLiteral("http://127.0.0.1:%1/exe/OrvanSetup.exe")
                                 .arg(sunucu.serverPort())));
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.show();
    pencere.FormActivate();
    const QString yarisi = QStringLiteral("Bilgi: %50,00  İndirilen: 2,00/4,00 Mb");
    QTRY_COMPARE_WITH_TIMEOUT(pencere.bilgi->text(), yarisi, 10000);
    QCOMPARE(pencere.ProgressBar1->maximum(), govde.size());
    QVERIFY(pencere.ProgressBar1->value() >= govde.size() / 2);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    pencere.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/dosya-indir-suruyor.png"));
    QVERIFY(bitti.isEmpty());
    // There is no way to skip the update.
    QTest::keyClick(&pencere, Qt::Key_Escape);
    pencere.close();
    QVERIFY(pencere.isVisible());

    parcalar.stop();
    soket->write(govde.mid(gonderilen));
    soket->disconnectFromHost();
    QVERIFY(bitti.wait(20000));
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QFile kurulum(kurulumDosyasiYolu());
    QVERIFY(kurulum.open(QIODevice::ReadOnly));
    QCOMPARE(kurulum.readAll(), govde);
}

void TestGuncelleme::eskiKurulumSilinemezse()
{
    // A folder where the installer belongs cannot be removed: the error is
    // reported, nothing is fetched or started, and the program stays.
    QFile::remove(kurulumDosyasiYolu());
    QVERIFY(QDir().mkpath(kurulumDosyasiYolu() + QStringLiteral("/icerik")));
    QStringList genel;
    setGeneralErrorReport([&genel](const QString &m) { genel << m; });
    Tdosyaindir pencere(nullptr, 7,
                        QUrl(QStringLiteral("http://127.0.0.1:%1/exe/OrvanSetup.exe")
                                 .arg(m_standin.webPort())));
    pencere.show();
    pencere.FormActivate();
    QTest::qWait(300);
    setGeneralErrorReport({});
    QDir(kurulumDosyasiYolu()).removeRecursively();
    QCOMPARE(genel.size(), 1);
    QVERIFY2(genel.at(0).startsWith(QStringLiteral("Eski kurulum dosyası silinemedi: ")),
             qPrintable(genel.at(0)));
    QVERIFY(m_mesajlar.isEmpty());
    QCOMPARE(m_bitis, 0);
    QVERIFY(!QFile::exists(izDosyasi(m_veri.path())));
    pencere.close();   // the user can close it; the login goes on
    QVERIFY(!pencere.isVisible());
}

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--indir") == 0)
        return cocukCalistir(argc, argv);
    QApplication app(argc, argv);
    TestGuncelleme test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guncelleme.moc"
