// On a high-density screen (here drawn twice as large) the program's own
// pictures are made with as many pixels as the screen shows, not drawn at half
// the size and stretched: the logo, the search and legend icons of the main
// window, and the placeholder of the stock line window.

#include "app/anapencere.h"
#include "catalogue/stokayrintidialog.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace orvan;

class TestYogunEkran : public QObject
{
    Q_OBJECT

private slots:
    void resimlerEkranCozunurlugunde();
};

void TestYogunEkran::resimlerEkranCozunurlugunde()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);

    TForm1 ana;
    int resimler = 0;
    for (const QLabel *etiket : ana.findChildren<QLabel *>()) {
        const QPixmap resim = etiket->pixmap();
        if (resim.isNull())
            continue;
        ++resimler;
        QVERIFY2(resim.devicePixelRatio() == 2.0,
                 qPrintable(QStringLiteral("a picture of %1 × %2 drawn for ratio %3")
                                .arg(resim.width()).arg(resim.height())
                                .arg(resim.devicePixelRatio())));
    }
    QVERIFY(resimler >= 3);

    Tstokayarinti satir;
    QVERIFY(satir.resimYerTutucuMu());
    QCOMPARE(satir.resim().devicePixelRatio(), 2.0);
    QCOMPARE(satir.resim().deviceIndependentSize(), QSizeF(320, 240));
}

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestYogunEkran test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_yogunekran.moc"
