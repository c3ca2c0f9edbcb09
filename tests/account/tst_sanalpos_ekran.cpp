// The "Sanal Pos" page on a virtual display against the stand-in's web server:
// the embedded web view opens the payment page for the demo dealer with the
// balance the application server reports, the customer's name with its blanks
// and Turkish letters reaches the page intact, and a picture of the page is kept.

#include "account/sanalpossayfasi.h"
#include "app/mesajkutusu.h"
#include "fakeanapencere.h"
#include "server/baglan.h"
#include "server/servermethods.h"
#include "standinprocess.h"

#include <QDir>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

using namespace orvan;
using namespace orvan::test;

class TstSanalPosEkran : public QObject
{
    Q_OBJECT

private slots:
    void gomuluSayfa();
};

void TstSanalPosEkran::gomuluSayfa()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built");
    StandinProcess standin;
    const QString hata = standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    qputenv("ORVAN_WEB_SERVER_BASE",
            QStringLiteral("http://127.0.0.1:%1/").arg(standin.webPort()).toUtf8());
    QStringList mesajlar;
    setMesajKutusuResponder([&mesajlar](const MesajKutusuIstek &istek) {
        mesajlar << istek.metin;
        return int(SonucTamam);
    });

    FakeAnaPencere ana(standin.port());
    {
        ServerConnection &bagc = ana.bagc();
        StandinProcess::demoLogin(bagc, QStringLiteral("DEMO-BAYI"));
        QVERIFY(Baglan(bagc, false));
        BaglantiKapatici kapatici(bagc);
        TServerMethods1Client proxy(bagc);
        const TSonucBilgisi *oturum = proxy.BuyukGetir(QStringLiteral("DEMO-BAYI"));
        QVERIFY(oturum);
        ana.sbilgi().Kopyala(*oturum);
    }
    const QString cariAdi = ana.sbilgi().CariAdi();
    QVERIFY(cariAdi.contains(QLatin1Char(' ')));

    SanalPosSayfasi sayfa(&ana);
    sayfa.setWindowTitle(QStringLiteral("Sanal Pos"));
    sayfa.resize(1100, 700);
    sayfa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sayfa));
    sayfa.sayfaGosterildi();
    QVERIFY2(mesajlar.isEmpty(), qPrintable(mesajlar.join('|')));
    QVERIFY(sayfa.sitem());
    QTRY_COMPARE_WITH_TIMEOUT(sayfa.sitem()->title(), QStringLiteral("Sanal POS"), 30000);

    // What the page received, read back from its cells.
    QString firma;
    QString bakiye;
    sayfa.sitem()->page()->runJavaScript(
        QStringLiteral("document.getElementById('firmasi').textContent + '|' + "
                       "document.getElementById('bakiye').textContent"),
        [&](const QVariant &sonuc) {
            const QStringList parcalar = sonuc.toString().split(QLatin1Char('|'));
            firma = parcalar.value(0);
            bakiye = parcalar.value(1, QStringLiteral("?"));
        });
    QTRY_VERIFY_WITH_TIMEOUT(!bakiye.isEmpty(), 10000);
    QCOMPARE(firma, cariAdi);
    QVERIFY2(bakiye != QStringLiteral("?"), qPrintable(bakiye));
    QVERIFY(sayfa.sonAdres().endsWith(QStringLiteral("&bakiye=") + bakiye));

    QTest::qWait(500);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    QVERIFY(sayfa.screen()->grabWindow(sayfa.winId())
                .save(QStringLiteral(ORVAN_ARTIFACTS "/account_sanal_pos.png")));
    setMesajKutusuResponder({});
}

int main(int argc, char **argv)
{
    // The embedded web view shares its GL contexts; Chromium's sandbox cannot run
    // as root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TstSanalPosEkran test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sanalpos_ekran.moc"
