// The login of a computer the server does not know, against the stand-in
// server on a virtual display: the request form opens in the client's own
// window with the web server's page, and when it closes the process ends with
// code 0. A child run of this test program does the login with the real
// process end; the parent checks what it saw and how it ended.

#include "app/girisdevirleri.h"
#include "app/girisformu.h"
#include "news/formistekyeni.h"
#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"
#include "standinprocess.h"
#include "widgets/buyukharfedit.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace orvan;
using namespace orvan::test;

namespace {

// Waits for the form's page, reports the captions, keeps a screenshot and
// presses "Kapat", as the user would.
void formuIzle()
{
    auto *zamanlayici = new QTimer;
    zamanlayici->setInterval(100);
    QObject::connect(zamanlayici, &QTimer::timeout, [zamanlayici] {
        auto *form = qobject_cast<Tformistekyeni *>(QApplication::activeModalWidget());
        if (!form || !form->sitem->title().contains(QStringLiteral("İstek Formu")))
            return;
        zamanlayici->stop();
        QTimer::singleShot(1500, form, [form] {
            std::printf("PENCERE: %s\nSAYFA: %s\nADRES: %s\n",
                        form->windowTitle().toUtf8().constData(),
                        form->sitem->title().toUtf8().constData(),
                        form->sitem->url().toEncoded().constData());
            std::fflush(stdout);
            QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
            if (QScreen *ekran = form->screen())
                ekran->grabWindow(0).save(QStringLiteral(ORVAN_ARTIFACTS "/istek-formu.png"));
            form->Button1->click();
        });
    });
    zamanlayici->start();
}

int cocukCalistir(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    girisDevirleri().istekFormuAc = IstekFormuAc;

    ServerConnection bagc;
    bagc.setHostName(QStringLiteral("127.0.0.1"));
    bagc.setPort(QString::fromLatin1(argv[2]));
    TSonucBilgisi bilgi;
    Tgirisform giris(bagc, bilgi);
    giris.adi->setText(QStringLiteral("BAYI"));
    giris.sifre->setText(QStringLiteral("1234"));
    formuIzle();
    QTimer::singleShot(0, &giris, &Tgirisform::Button1Click);
    giris.exec();
    std::printf("GIRIS BITTI\n");
    return 3;   // the login must have ended the process
}

} // namespace

class TestIstekFormu : public QObject
{
    Q_OBJECT

private slots:
    void bilinmeyenBilgisayar();
};

void TestIstekFormu::bilinmeyenBilgisayar()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built");
    StandinProcess standin;
    const QString hata = standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));

    QTemporaryDir ayar;
    QProcess cocuk;
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("ORVAN_WEB_SERVER_BASE"),
                 QStringLiteral("http://127.0.0.1:%1/").arg(standin.webPort()));
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), ayar.path());
    cocuk.setProcessEnvironment(ortam);
    cocuk.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--giris"), QString::number(standin.port())});
    QVERIFY(cocuk.waitForFinished(90000));
    const QString cikti = QString::fromUtf8(cocuk.readAllStandardOutput());
    QVERIFY2(cikti.contains(QStringLiteral("PENCERE: Orvan Otomotiv B2B İstek Formu\n")),
             qPrintable(cikti + cocuk.readAllStandardError()));
    QVERIFY2(cikti.contains(QStringLiteral("SAYFA: Orvan Otomotiv B2B İstek Formu\n")),
             qPrintable(cikti));
    QVERIFY2(cikti.contains(QStringLiteral("formmailgonder.aspx?carino=0&kullanici=%20&id=")),
             qPrintable(cikti));
    QVERIFY(!cikti.contains(QStringLiteral("GIRIS BITTI")));
    QCOMPARE(cocuk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cocuk.exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--giris") == 0)
        return cocukCalistir(argc, argv);
    QApplication app(argc, argv);
    TestIstekFormu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_istekformu.moc"
