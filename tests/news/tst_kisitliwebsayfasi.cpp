// The embedded web views' page on a virtual display, against a web server of
// our own: a link on the same server is followed; a link to another site is not
// followed inside the view and opens in the desktop's browser only after the
// user's own click on it or the Enter key on it; a script's navigation or "click" elsewhere (also right
// after a key press), a "file:" link, a download and a window opened by a script
// are refused, and the page's pictures and fetches from another host are never
// requested. An https page whose
// certificate comes from the client's own extra CA is shown; a wrong name, an
// expired certificate or an unknown CA are refused before any request.

#include "app/kabukac.h"
#include "webview/kisitliwebsayfasi.h"

#ifdef ORVAN_TEST_TLS
#include "tlstestserver.h"
#include <QTemporaryDir>
#endif

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

using namespace orvan;

namespace {

const QByteArray anaSayfa =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ana</title>"
    "<style>a{display:block;font-size:30px;margin:12px}</style></head><body>"
    "<a id=\"dis\" href=\"http://baska-site.invalid/sayfa\">Başka site</a>"
    "<a id=\"dosya\" href=\"file:///etc/hostname\">Yerel dosya</a>"
    "<a id=\"indir\" href=\"/indir\">İndir</a>"
    "<a id=\"ic\" href=\"/ikinci\">İkinci sayfa</a>"
    "</body></html>";

// Answers "/" with the page above, "/ikinci" with a second page and "/indir"
// with an attachment; every answer closes its connection.
class WebSunucusu : public QObject
{
public:
    WebSunucusu()
    {
        m_sunucu.listen(QHostAddress::LocalHost, 0);
        connect(&m_sunucu, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *soket = m_sunucu.nextPendingConnection();
            connect(soket, &QTcpSocket::disconnected, soket, &QObject::deleteLater);
            connect(soket, &QTcpSocket::readyRead, soket, [this, soket] {
                const QByteArray istek = soket->readAll();
                const QByteArray yol = istek.split(' ').value(1);
                yollar << yol;
                QByteArray govde = anaSayfa;
                QByteArray ek = "Content-Type: text/html; charset=utf-8\r\n";
                if (yol == "/ikinci") {
                    govde = "<html><head><title>İkinci</title></head><body>2</body></html>";
                } else if (yol == "/indir") {
                    govde = "#!/bin/sh\n";
                    ek = "Content-Type: application/octet-stream\r\n"
                         "Content-Disposition: attachment; filename=\"a.sh\"\r\n";
                } else if (yol != "/") {
                    govde.clear();
                }
                soket->write("HTTP/1.1 200 OK\r\n" + ek + "Content-Length: "
                             + QByteArray::number(govde.size())
                             + "\r\nConnection: close\r\n\r\n" + govde);
                soket->disconnectFromHost();
            });
        });
    }
    QUrl adres(const char *yol = "/") const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_sunucu.serverPort())
                        .arg(QLatin1String(yol)));
    }
    QList<QByteArray> yollar;

private:
    QTcpServer m_sunucu;
};

// The restricted page in a shown view, on a server of its own; the addresses
// handed to the desktop's browser are collected instead of opened.
struct WebGorunumu
{
    WebGorunumu()
    {
        setKabukAcici([this](const QUrl &u) {
            disaAcilan << u;
            return true;
        });
        sayfa = new KisitliWebSayfasi(sunucu.adres(), &gorunum);
        gorunum.setPage(sayfa);
        gorunum.resize(800, 500);
        gorunum.show();
    }
    ~WebGorunumu() { setKabukAcici({}); }

    WebSunucusu sunucu;
    QList<QUrl> disaAcilan;
    QWebEngineView gorunum;
    KisitliWebSayfasi *sayfa = nullptr;
};

QVariant betik(QWebEnginePage *sayfa, const QString &kod)
{
    QVariant sonuc;
    bool bitti = false;
    sayfa->runJavaScript(kod, [&](const QVariant &v) {
        sonuc = v;
        bitti = true;
    });
    for (int i = 0; i < 1000 && !bitti; ++i)
        QTest::qWait(10);
    return sonuc;
}

// The centre of an element of the page, in the view's coordinates.
QPoint merkez(QWebEnginePage *sayfa, const char *kimlik)
{
    const QVariantList r = betik(sayfa, QStringLiteral(
        "(function(){var r=document.getElementById('%1').getBoundingClientRect();"
        "return [r.left+r.width/2, r.top+r.height/2];})()").arg(QLatin1String(kimlik)))
                               .toList();
    return QPoint(r.value(0).toInt(), r.value(1).toInt());
}

} // namespace

class TestKisitliWebSayfasi : public QObject
{
    Q_OBJECT

private slots:
    void sunucuKurali_data();
    void sunucuKurali();
    void gorunumSunucudaKalir();
    void klavyeyleSecilenBaglantiAcilir();
#ifdef ORVAN_TEST_TLS
    void httpsSayfasiYalnizcaDogrulanincaGosterilir_data();
    void httpsSayfasiYalnizcaDogrulanincaGosterilir();
#endif
};

void TestKisitliWebSayfasi::sunucuKurali_data()
{
    QTest::addColumn<QString>("adres");
    QTest::addColumn<bool>("sunucuda");
    QTest::newRow("aynı") << "https://web.example/velankart.html?x=1" << true;
    QTest::newRow("büyük harf") << "HTTPS://WEB.EXAMPLE:443/a" << true;
    QTest::newRow("http'ye düşen") << "http://web.example/a" << false;
    QTest::newRow("başka port") << "https://web.example:8443/a" << false;
    QTest::newRow("alt alan") << "https://kotu.web.example/a" << false;
    QTest::newRow("benzer ad") << "https://web.example.kotu.com/a" << false;
    QTest::newRow("kullanıcı@") << "https://web.example@kotu.com/a" << false;
    QTest::newRow("dosya") << "file:///etc/hostname" << false;
    QTest::newRow("qrc") << "qrc:/icons/logo.svg" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
}

void TestKisitliWebSayfasi::sunucuKurali()
{
    QFETCH(QString, adres);
    QFETCH(bool, sunucuda);
    QCOMPARE(KisitliWebSayfasi::sunucudaMi(QUrl(adres), QUrl(QStringLiteral(
                                                              "https://web.example/"))),
             sunucuda);
}

void TestKisitliWebSayfasi::gorunumSunucudaKalir()
{
    WebGorunumu w;
    WebSunucusu &sunucu = w.sunucu;
    QList<QUrl> &disaAcilan = w.disaAcilan;
    QWebEngineView &gorunum = w.gorunum;
    KisitliWebSayfasi *sayfa = w.sayfa;
    QSignalSpy reddedilen(sayfa, &KisitliWebSayfasi::reddedildi);
    QVERIFY(QTest::qWaitForWindowExposed(&gorunum));
    gorunum.load(sunucu.adres());
    QTRY_COMPARE_WITH_TIMEOUT(gorunum.title(), QStringLiteral("Ana"), 20000);
    QTRY_VERIFY(gorunum.focusProxy());
    const QUrl ana = sunucu.adres();

    // Scripts: a navigation, a "click" on the other site's link, a new window.
    betik(sayfa, QStringLiteral("document.getElementById('dis').click()"));
    betik(sayfa, QStringLiteral("location.href='http://baska-site.invalid/betik'"));
    betik(sayfa, QStringLiteral("window.open('/ikinci')"));
    QTRY_VERIFY_WITH_TIMEOUT(reddedilen.size() >= 3, 10000);
    QTest::qWait(500);
    QCOMPARE(gorunum.url(), ana);
    QVERIFY(disaAcilan.isEmpty());

    // The page's own requests to another host (a second server counts them) are
    // blocked; a script that navigates when a key is pressed, whatever the key,
    // opens nothing.
    WebSunucusu baska;
    betik(sayfa, QStringLiteral(
        "var i=new Image(); i.src='%1'; document.body.appendChild(i);"
        "fetch('%2').catch(function(){});"
        "document.addEventListener('keydown', function(){"
        " location.href='http://baska-site.invalid/tus'; });")
                     .arg(baska.adres("/resim.png").toString(), baska.adres("/veri").toString()));
    const auto reddedildiMi = [&reddedilen](const QUrl &adres) {
        return std::any_of(reddedilen.cbegin(), reddedilen.cend(),
                           [&adres](const QList<QVariant> &r) { return r.at(0).toUrl() == adres; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(reddedildiMi(baska.adres("/resim.png"))
                                 && reddedildiMi(baska.adres("/veri")), 10000);
    const QUrl tus(QStringLiteral("http://baska-site.invalid/tus"));
    for (const Qt::Key k : {Qt::Key_A, Qt::Key_Return}) {
        reddedilen.clear();
        QTest::keyClick(gorunum.focusProxy(), k);
        QTRY_VERIFY_WITH_TIMEOUT(reddedildiMi(tus), 10000);
    }
    QVERIFY(disaAcilan.isEmpty());
    QVERIFY(baska.yollar.isEmpty());

    // The user's click on the other site's link: the desktop's browser opens it.
    QSignalSpy gosterilen(sayfa, &QWebEnginePage::linkHovered);
    QTest::mouseMove(gorunum.focusProxy(), merkez(sayfa, "dis"));
    QTRY_VERIFY_WITH_TIMEOUT(!gosterilen.isEmpty(), 10000);
    QTest::mouseClick(gorunum.focusProxy(), Qt::LeftButton, {}, merkez(sayfa, "dis"));
    QTRY_COMPARE_WITH_TIMEOUT(disaAcilan.size(), 1, 10000);
    QCOMPARE(disaAcilan.at(0), QUrl(QStringLiteral("http://baska-site.invalid/sayfa")));
    // A local file (the engine itself already refuses it to a web page) and a
    // download: neither followed, nothing opened or saved.
    QTest::mouseClick(gorunum.focusProxy(), Qt::LeftButton, {}, merkez(sayfa, "dosya"));
    QTest::qWait(300);
    QTest::mouseClick(gorunum.focusProxy(), Qt::LeftButton, {}, merkez(sayfa, "indir"));
    const QUrl indir = sunucu.adres("/indir");
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(reddedilen.cbegin(), reddedilen.cend(),
                                         [&indir](const QList<QVariant> &r) {
                                             return r.at(0).toUrl() == indir;
                                         }),
                             10000);
    QTest::qWait(500);
    QCOMPARE(disaAcilan.size(), 1);
    QCOMPARE(gorunum.url(), ana);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    if (QScreen *ekran = gorunum.screen())
        ekran->grabWindow(0).save(QStringLiteral(ORVAN_ARTIFACTS "/web-gorunumu.png"));

    // A link on the web server itself is followed.
    QTest::mouseClick(gorunum.focusProxy(), Qt::LeftButton, {}, merkez(sayfa, "ic"));
    QTRY_COMPARE_WITH_TIMEOUT(gorunum.title(), QStringLiteral("İkinci"), 20000);
    QCOMPARE(gorunum.url(), sunucu.adres("/ikinci"));
    QVERIFY(!sunucu.yollar.contains("/etc/hostname"));
}

void TestKisitliWebSayfasi::klavyeyleSecilenBaglantiAcilir()
{
    WebGorunumu w;
    QWebEngineView &gorunum = w.gorunum;
    KisitliWebSayfasi *sayfa = w.sayfa;
    QVERIFY(QTest::qWaitForWindowExposed(&gorunum));
    gorunum.load(w.sunucu.adres());
    QTRY_COMPARE_WITH_TIMEOUT(gorunum.title(), QStringLiteral("Ana"), 20000);
    QTRY_VERIFY(gorunum.focusProxy());
    gorunum.focusProxy()->setFocus();

    // Tab takes the keyboard focus to the first link, the other site's; the
    // engine shows its address as it does under the mouse.
    QSignalSpy gosterilen(sayfa, &QWebEnginePage::linkHovered);
    const QUrl dis(QStringLiteral("http://baska-site.invalid/sayfa"));
    QTest::keyClick(gorunum.focusProxy(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(
        betik(sayfa, QStringLiteral("document.activeElement.id")).toString(),
        QStringLiteral("dis"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!gosterilen.isEmpty() && gosterilen.last().at(0).toUrl() == dis,
                             10000);
    QVERIFY(w.disaAcilan.isEmpty());

    // Enter on it: the desktop's browser opens that link, once; the view stays.
    QTest::keyClick(gorunum.focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w.disaAcilan.size(), 1, 10000);
    QCOMPARE(w.disaAcilan.at(0), dis);
    QCOMPARE(gorunum.url(), w.sunucu.adres());
}

#ifdef ORVAN_TEST_TLS
void TestKisitliWebSayfasi::httpsSayfasiYalnizcaDogrulanincaGosterilir_data()
{
    QTest::addColumn<QString>("sertifika");
    QTest::addColumn<bool>("gosterilir");
    QTest::newRow("yapının CA'sı") << "server.pem" << true;
    QTest::newRow("başka ad") << "wronghost.pem" << false;
    QTest::newRow("süresi dolmuş") << "expired.pem" << false;
    QTest::newRow("bilinmeyen CA") << "unknownca.pem" << false;
}

void TestKisitliWebSayfasi::httpsSayfasiYalnizcaDogrulanincaGosterilir()
{
    QFETCH(QString, sertifika);
    QFETCH(bool, gosterilir);
    static QTemporaryDir klasor;
    static const bool sertifikalar = test::makeTestCertificates(klasor.path());
    QVERIFY(sertifikalar);
    test::SmallAnswerServer sunucu(test::testTlsContext(klasor.path(), sertifika));
    const QUrl adres(QStringLiteral("https://localhost:%1/").arg(sunucu.port()));
    QWebEngineView gorunum;
    auto *sayfa = new KisitliWebSayfasi(adres, &gorunum);
    gorunum.setPage(sayfa);
    QSignalSpy yuklendi(sayfa, &QWebEnginePage::loadFinished);
    gorunum.load(adres);
    QTRY_COMPARE_WITH_TIMEOUT(yuklendi.size(), 1, 20000);
    QCOMPARE(yuklendi.at(0).at(0).toBool(), gosterilir);
    QCOMPARE(sunucu.requests() > 0, gosterilir);
    if (gosterilir) {
        const QString metin = betik(sayfa, QStringLiteral("document.body.innerText")).toString();
        QCOMPARE(metin, QString::fromLatin1(test::SmallAnswerServer::answer));
    }
}
#endif

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestKisitliWebSayfasi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kisitliwebsayfasi.moc"
