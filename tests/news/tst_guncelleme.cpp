// The version update against the stand-in server's download server and servers
// of our own: a whole installer described by a manifest whose signature verifies
// with the build's key, of the asked version, arrives with progress, is saved in
// a folder only the user can reach (an old one deleted first) and started with
// "/silent"; a cut answer, a missing or wrong signature, an older or other
// version, an installer other than the described one, a body that unpacks past
// its cap, a redirect to another host, an answer other than 200 or a refused
// connection shows the error with its reason and starts nothing. The program ends in every case: a child run
// of this test program, with the real process end, shows the exit code.

#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "server/await.h"
#include "news/dosyaindir.h"
#include "news/guncellemekurallari.h"
#include "news/kurulumbildirimi.h"
#include "news/kurulumimzasi.h"
#include "standinprocess.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QCryptographicHash>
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

// An Ed25519 signature of `veri`: with the stand-in's demo key, or with a key
// made for the call.
QByteArray imzala(const QByteArray &veri, bool demoAnahtari = true)
{
    EVP_PKEY *anahtar = nullptr;
    if (demoAnahtari) {
        QFile pem(QStringLiteral(ORVAN_DEMO_UPDATE_KEY));
        pem.open(QIODevice::ReadOnly);
        const QByteArray metin = pem.readAll();
        BIO *bio = BIO_new_mem_buf(metin.constData(), int(metin.size()));
        anahtar = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    } else {
        EVP_PKEY_CTX *uret = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(uret);
        EVP_PKEY_keygen(uret, &anahtar);
        EVP_PKEY_CTX_free(uret);
    }
    QByteArray imza(64, '\0');
    size_t boy = size_t(imza.size());
    EVP_MD_CTX *baglam = EVP_MD_CTX_new();
    EVP_DigestSignInit(baglam, nullptr, nullptr, nullptr, anahtar);
    EVP_DigestSign(baglam, reinterpret_cast<unsigned char *>(imza.data()), &boy,
                   reinterpret_cast<const unsigned char *>(veri.constData()),
                   size_t(veri.size()));
    EVP_MD_CTX_free(baglam);
    EVP_PKEY_free(anahtar);
    return imza;
}

// The build's key is the demo key (the stand-in signs with it).
bool demoAnahtarli()
{
    return imzaGecerli("x", imzala("x"), kurulumAcikAnahtari());
}

// An installer that leaves its argument in the trace.
const QByteArray yerelKurulum =
    "#!/bin/sh\necho \"yerel $1\" >> \"$XDG_DATA_HOME/Orvan/kurulum.log\"\n";

// The manifest of an installer as the signer writes it.
QByteArray bildirimi(const QByteArray &kurulum, int surum = 7)
{
    return "orvan-update 1\nversion " + QByteArray::number(surum) + "\nsize "
           + QByteArray::number(kurulum.size()) + "\nsha256 "
           + QCryptographicHash::hash(kurulum, QCryptographicHash::Sha256).toHex() + "\n";
}

QByteArray tamYanit(const QByteArray &govde)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
           + QByteArray::number(govde.size()) + "\r\nConnection: close\r\n\r\n" + govde;
}

QByteArray parcaliYanit(const QByteArray &govde, bool sonParca)
{
    QByteArray yanit = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                       "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < govde.size(); i += 10) {
        const QByteArray parca = govde.mid(i, 10);
        yanit += QByteArray::number(parca.size(), 16) + "\r\n" + parca + "\r\n";
    }
    return sonParca ? yanit + "0\r\n\r\n" : yanit;
}

const QByteArray yok = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// A download server of our own: every request gets the answer given for its path
// (404 for others), written as it stands, and the connection closes.
class YerelSunucu : public QObject
{
public:
    YerelSunucu()
    {
        m_sunucu.listen(QHostAddress::LocalHost, 0);
        connect(&m_sunucu, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *soket = m_sunucu.nextPendingConnection();
            auto *gelen = new QByteArray;
            connect(soket, &QObject::destroyed, [gelen] { delete gelen; });
            connect(soket, &QTcpSocket::disconnected, soket, &QObject::deleteLater);
            connect(soket, &QTcpSocket::readyRead, soket, [this, soket, gelen] {
                *gelen += soket->readAll();
                if (!gelen->contains("\r\n\r\n"))
                    return;
                istekler << *gelen;
                const QByteArray yol = gelen->split(' ').value(1);
                soket->write(yanitlar.value(yol, yok));
                soket->disconnectFromHost();
            });
        });
    }
    QUrl adres() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/exe/OrvanSetup.exe")
                        .arg(m_sunucu.serverPort()));
    }

    // The manifest of `kurulum` and its signature with the demo key.
    void yayinla(const QByteArray &kurulum, int surum = 7)
    {
        yanitlar.insert("/exe/OrvanSetup.manifest", tamYanit(bildirimi(kurulum, surum)));
        yanitlar.insert("/exe/OrvanSetup.manifest.sig",
                        tamYanit(imzala(bildirimi(kurulum, surum))));
    }

    QHash<QByteArray, QByteArray> yanitlar;   // path -> raw answer
    QList<QByteArray> istekler;

private:
    QTcpServer m_sunucu;
};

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
    void bildirimKurallari_data();
    void bildirimKurallari();
    void imzaDenetimi();
    void surecKodSifirlaBiter_data();
    void surecKodSifirlaBiter();
    void sabitBasliklarVeBoyBilinmeden();
    void yonlendirilmisSikismisKurulum();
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
    // The stand-in describes its installer as the version it expects.
    QCOMPARE(m_standin.admin({QStringLiteral("set-version"), QStringLiteral("7")}), 0);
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
    if (!demoAnahtarli())
        QSKIP("the build trusts another key than the stand-in's demo key");
    // An old installer is replaced, never started.
    QVERIFY(QDir().mkpath(kurulumKlasoru()));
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
    // The installer and its folder belong to the user alone.
    const auto yalnizSahip = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                             | QFileDevice::ExeOwner | QFileDevice::ReadUser
                             | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QCOMPARE(kurulum.permissions(), yalnizSahip);
    QCOMPARE(QFile::permissions(kurulumKlasoru()), yalnizSahip);
    // The installer ran with "/silent" and left its trace.
    QTRY_VERIFY_WITH_TIMEOUT(izOku(m_veri.path()).contains("sessiz kurulum"), 10000);
    QVERIFY(!QFile::exists(m_veri.filePath(QStringLiteral("eski.log"))));
}

void TestGuncelleme::hatadaHicbirSeyBaslamaz_data()
{
    // Either a way the stand-in serves its release, or the answers of a server of
    // our own (installer, manifest, signature; none given: published for the
    // installer with the demo key), or nothing listening at all.
    QTest::addColumn<QString>("kip");
    QTest::addColumn<QByteArray>("kurulum");
    QTest::addColumn<QByteArray>("bildirim");
    QTest::addColumn<QByteArray>("imza");
    QTest::addColumn<QString>("hata");
    const QByteArray hic;
    QTest::newRow("404") << "missing" << hic << hic << hic << "HTTP/1.1 404 Not Found";
    QTest::newRow("imzasız") << "unsigned" << hic << hic << hic << "imza yok";
    QTest::newRow("başka anahtar") << "other-key" << hic << hic << hic << "imza geçersiz";
    QTest::newRow("eski sürüm") << "older" << hic << hic << hic << "eski sürüm";
    QTest::newRow("istenmeyen sürüm") << "other-version" << hic << hic << hic
                                      << "sürüm tutmuyor";
    QTest::newRow("değişmiş kurulum") << "changed" << hic << hic << hic << "özet tutmuyor";
    QTest::newRow("parçalı, son parça yok") << "cut" << hic << hic << hic << "eksik indirme";

    QTest::newRow("boyu eksik") << QString() << tamYanit(yerelKurulum).replace(
        "Content-Length: ", "Content-Length: 9") << hic << hic << "eksik indirme";
    QTest::newRow("boyu ve parçası yok")
        << QString() << tamYanit(yerelKurulum).replace("Content-Length", "X-Boy") << hic << hic
        << "eksik indirme";
    QByteArray ayniBoyda = yerelKurulum;
    ayniBoyda.replace("yerel", "kotu!");
    QTest::newRow("aynı boyda başka dosya") << QString() << tamYanit(ayniBoyda) << hic << hic
                                            << "özet tutmuyor";
    QTest::newRow("daha uzun dosya") << QString() << tamYanit(yerelKurulum + "rm -rf ~\n")
                                     << hic << hic << "dosya çok büyük";
    // Half a megabyte of zeros packed into about 500 bytes, a size the packed
    // body may have: refused as soon as the unpacked bytes pass the described size.
    const QByteArray bomba = qCompress(QByteArray(512 * 1024, '\0')).mid(4);
    QTest::newRow("açılınca büyüyen")
        << QString()
        << tamYanit(bomba).replace("\r\n\r\n", "\r\nContent-Encoding: deflate\r\n\r\n") << hic
        << hic << "açılan içerik çok büyük";
    const QByteArray bildirim = bildirimi(yerelKurulum);
    QTest::newRow("base64 imza") << QString() << tamYanit(yerelKurulum) << tamYanit(bildirim)
                                 << tamYanit(imzala(bildirim).toBase64()) << "imza geçersiz";
    QTest::newRow("kurulumun imzası") << QString() << tamYanit(yerelKurulum)
                                      << tamYanit(bildirim) << tamYanit(imzala(yerelKurulum))
                                      << "imza geçersiz";
    QTest::newRow("imza parçası eksik")
        << QString() << tamYanit(yerelKurulum) << tamYanit(bildirim)
        << parcaliYanit(imzala(bildirim), false).chopped(20) << "imza geçersiz";
    const QByteArray bozuk = QByteArray(bildirim).replace("version 7\n", "version 07\n");
    QTest::newRow("imzalı ama bozuk bildirim") << QString() << tamYanit(yerelKurulum)
                                               << tamYanit(bozuk) << tamYanit(imzala(bozuk))
                                               << "bildirim okunamadı";
    QTest::newRow("başka sunucuya yönlendirme")
        << QString() << tamYanit(yerelKurulum)
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://localhost:1/exe/OrvanSetup."
                      "manifest\r\nContent-Length: 0\r\n\r\n")
        << hic << "başka sunucuya yönlendirme: http://localhost:1/";
    QTest::newRow("bağlantı reddedildi") << QString() << hic << hic << hic << "refused";
}

void TestGuncelleme::hatadaHicbirSeyBaslamaz()
{
    QFETCH(QString, kip);
    QFETCH(QByteArray, kurulum);
    QFETCH(QByteArray, bildirim);
    QFETCH(QByteArray, imza);
    QFETCH(QString, hata);
    if (!demoAnahtarli())
        QSKIP("the build trusts another key than the stand-in's demo key");
    QFile::remove(kurulumDosyasiYolu());
    YerelSunucu yerel;
    yerel.yayinla(yerelKurulum);
    yerel.yanitlar.insert("/exe/OrvanSetup.exe", kurulum);
    if (!bildirim.isEmpty())
        yerel.yanitlar.insert("/exe/OrvanSetup.manifest", bildirim);
    if (!imza.isEmpty())
        yerel.yanitlar.insert("/exe/OrvanSetup.manifest.sig", imza);
    QUrl adres = yerel.adres();
    if (!kip.isEmpty()) {
        QCOMPARE(m_standin.admin({QStringLiteral("set-installer"), kip}), 0);
        adres = QUrl(kurulumAdresi(QStringLiteral("http://127.0.0.1:%1").arg(m_standin.webPort())));
    } else if (kurulum.isEmpty()) {
        adres.setPort(kapaliPort());
    }
    Tdosyaindir pencere(nullptr, 7, adres);
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.FormActivate();
    const bool geldi = bitti.wait(20000);
    if (!kip.isEmpty())
        m_standin.admin({QStringLiteral("set-installer"), QStringLiteral("signed")});
    QVERIFY(geldi);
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

void TestGuncelleme::bildirimKurallari_data()
{
    QTest::addColumn<QByteArray>("metin");
    QTest::addColumn<int>("surum");   // -1: not a manifest
    const QByteArray sha(64, 'a');
    const QByteArray dogru = "orvan-update 1\nversion 7\nsize 12\nsha256 " + sha + "\n";
    QTest::newRow("doğru") << dogru << 7;
    QTest::newRow("son satır sonu yok") << dogru.chopped(1) << 7;
    QTest::newRow("CRLF") << QByteArray(dogru).replace("\n", "\r\n") << -1;
    QTest::newRow("büyük harf özet") << QByteArray(dogru).replace(sha, sha.toUpper()) << -1;
    QTest::newRow("kısa özet") << QByteArray(dogru).replace(sha, sha.left(63)) << -1;
    QTest::newRow("başta sıfır") << QByteArray(dogru).replace("size 12", "size 012") << -1;
    QTest::newRow("eksi boy") << QByteArray(dogru).replace("size 12", "size -12") << -1;
    QTest::newRow("sıra başka")
        << QByteArray(dogru).replace("version 7\nsize 12", "size 12\nversion 7") << -1;
    QTest::newRow("fazla satır") << dogru + "note x\n" << -1;
    QTest::newRow("başka biçim") << QByteArray(dogru).replace("update 1", "update 2") << -1;
    QTest::newRow("boş") << QByteArray() << -1;
}

void TestGuncelleme::bildirimKurallari()
{
    QFETCH(QByteArray, metin);
    QFETCH(int, surum);
    const std::optional<KurulumBildirimi> bildirim = bildirimiCoz(metin);
    QCOMPARE(bildirim.has_value(), surum >= 0);
    if (!bildirim)
        return;
    QCOMPARE(bildirim->surum, surum);
    QCOMPARE(bildirim->boy, 12);
    QCOMPARE(bildirimMetni(*bildirim), metin.endsWith('\n') ? metin : metin + '\n');

    // The version must be the asked one and above ours (6).
    KurulumBildirimi b = *bildirim;
    const struct
    {
        int surum, istenen;
        const char *kusur;
    } durumlar[] = {{7, 7, ""}, {6, 7, "eski sürüm"}, {5, 5, "eski sürüm"},
                    {8, 7, "sürüm tutmuyor"}};
    for (const auto &d : durumlar) {
        b.surum = d.surum;
        QCOMPARE(bildirimKusuru(b, d.istenen, 6), QString::fromUtf8(d.kusur));
    }
    const QUrl kurulum(QStringLiteral("http://h:8/exe/OrvanSetup.exe"));
    QCOMPARE(bildirimAdresi(kurulum), QUrl(QStringLiteral("http://h:8/exe/OrvanSetup.manifest")));
    QCOMPARE(bildirimImzasiAdresi(kurulum),
             QUrl(QStringLiteral("http://h:8/exe/OrvanSetup.manifest.sig")));
}

void TestGuncelleme::imzaDenetimi()
{
    const QByteArray anahtar = kurulumAcikAnahtari();
    QCOMPARE(anahtar.size(), 32);
    QVERIFY(!demoAnahtarli() || imzaGecerli(yerelKurulum, imzala(yerelKurulum), anahtar));
    const QByteArray imza = imzala(yerelKurulum);
    QByteArray bozuk = imza;
    bozuk[10] = char(bozuk[10] ^ 1);
    QVERIFY(!imzaGecerli(yerelKurulum, bozuk, anahtar));
    QVERIFY(!imzaGecerli(yerelKurulum, imza.left(63), anahtar));
    QVERIFY(!imzaGecerli(yerelKurulum, imza + '\n', anahtar));
    QVERIFY(!imzaGecerli(yerelKurulum, QByteArray(64, '\0'), anahtar));
    QVERIFY(!imzaGecerli(yerelKurulum, imza, QByteArray()));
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
    if (basarili && !demoAnahtarli())
        QSKIP("the build trusts another key than the stand-in's demo key");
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
    // A server of our own that sends the installer in chunks, without a length:
    // no progress line, the installer is started once its last chunk arrived;
    // the request carries the fixed headers.
    YerelSunucu sunucu;
    sunucu.yanitlar.insert("/exe/OrvanSetup.exe", parcaliYanit(yerelKurulum, true));
    sunucu.yayinla(yerelKurulum);
    Tdosyaindir pencere(nullptr, 7, sunucu.adres());
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.FormActivate();
    QVERIFY(bitti.wait(20000));
    if (!demoAnahtarli())
        QSKIP("the build trusts another key than the stand-in's demo key");
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QCOMPARE(pencere.bilgi->text(), QStringLiteral("bilgi"));
    QFile kurulum(kurulumDosyasiYolu());
    QVERIFY(kurulum.open(QIODevice::ReadOnly));
    QCOMPARE(kurulum.readAll(), yerelKurulum);
    QTRY_VERIFY_WITH_TIMEOUT(izOku(m_veri.path()).contains("yerel /silent"), 10000);

    // The signed manifest first, then the installer.
    QCOMPARE(sunucu.istekler.size(), 3);
    QVERIFY(sunucu.istekler.at(0).startsWith("GET /exe/OrvanSetup.manifest HTTP/1.1\r\n"));
    QVERIFY(sunucu.istekler.at(1).startsWith("GET /exe/OrvanSetup.manifest.sig HTTP/1.1\r\n"));
    const QByteArray istek = sunucu.istekler.at(2);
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

void TestGuncelleme::yonlendirilmisSikismisKurulum()
{
    if (!demoAnahtarli())
        QSKIP("the build trusts another key than the stand-in's demo key");
    // The installer moved (302) on the same server and comes packed ("deflate", a
    // zlib stream); the manifest describes the unpacked file.
    YerelSunucu sunucu;
    sunucu.yanitlar.insert("/exe/OrvanSetup.exe",
                           "HTTP/1.1 302 Found\r\nLocation: /yeni/OrvanSetup.exe\r\n"
                           "Content-Length: 0\r\n\r\n");
    const QByteArray paket = qCompress(yerelKurulum).mid(4);   // without Qt's length
    sunucu.yanitlar.insert("/yeni/OrvanSetup.exe",
                           tamYanit(paket).replace("\r\n\r\n",
                                                   "\r\nContent-Encoding: deflate\r\n\r\n"));
    sunucu.yayinla(yerelKurulum);
    Tdosyaindir pencere(nullptr, 7, sunucu.adres());
    QSignalSpy bitti(&pencere, &Tdosyaindir::indirmeBitti);
    pencere.FormActivate();
    QVERIFY(bitti.wait(20000));
    QVERIFY2(m_mesajlar.isEmpty(), qPrintable(m_mesajlar.join(QLatin1Char('|'))));
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QFile kurulum(kurulumDosyasiYolu());
    QVERIFY(kurulum.open(QIODevice::ReadOnly));
    QCOMPARE(kurulum.readAll(), yerelKurulum);
    QTRY_VERIFY_WITH_TIMEOUT(izOku(m_veri.path()).contains("yerel /silent"), 10000);
}

void TestGuncelleme::ilerlemeVeriGeldikce()
{
    // A server of our own that sends half of a 4 MB installer, then waits.
    const QByteArray govde = "#!/bin/sh\nexit 0\n" + QByteArray(4 * 1024 * 1024 - 17, '#');
    QTcpServer sunucu;
    QVERIFY(sunucu.listen(QHostAddress::LocalHost, 0));
    QPointer<QTcpSocket> soket;
    connect(&sunucu, &QTcpServer::newConnection, this, [&sunucu, &soket, &govde] {
        QTcpSocket *yeni = sunucu.nextPendingConnection();
        connect(yeni, &QTcpSocket::readyRead, yeni, [yeni, &soket, &govde] {
            const QByteArray istek = yeni->readAll();
            if (!istek.contains("\r\n\r\n"))
                return;
            // The manifest and its signature come whole at once.
            if (istek.contains(".manifest")) {
                const QByteArray bildirim = bildirimi(govde);
                yeni->write(tamYanit(istek.contains(".sig ") ? imzala(bildirim) : bildirim));
                yeni->disconnectFromHost();
                return;
            }
            soket = yeni;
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
    if (!demoAnahtarli())
        QSKIP("the build trusts another key than the stand-in's demo key");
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
