// The load of a window before it is shown: the work runs off the UI thread while
// the asking window is busy, and its result is dropped when it no longer applies.

#include "app/pencereyukleme.h"

#include <QApplication>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <stdexcept>

using namespace orvan;

class TstPencereYukleme : public QObject
{
    Q_OBJECT

private slots:
    void yuklemeSirasindaArayuzCalisir();
    void sonucBirakilir_data();
    void sonucBirakilir();
    void hataArayuzIsParcacigindaYukselir();
};

void TstPencereYukleme::yuklemeSirasindaArayuzCalisir()
{
    // The work waits until the UI thread has handled an event posted after it
    // started: a load on the UI thread would never see it (the wait times out).
    QWidget soran;
    soran.show();
    QSemaphore islendi;
    Qt::HANDLE isParcacigi = nullptr;
    bool islenirken = false;
    bool engelli = false;
    Qt::CursorShape imlec = Qt::ArrowCursor;
    bool gorduMu = false;
    const bool sonuc = arkaPlandaYukle(&soran, [&] {
        isParcacigi = QThread::currentThreadId();
        QTimer::singleShot(0, qApp, [&] {
            islenirken = pencereYuklemesiSuruyor();
            QWidget *modal = QApplication::activeModalWidget();
            engelli = modal && modal->isVisible() && modal->parentWidget() == &soran
                      && modal->windowModality() == Qt::WindowModal;
            imlec = soran.cursor().shape();
            islendi.release();
        });
        gorduMu = islendi.tryAcquire(1, 10000);
    });
    QVERIFY(sonuc);
    QVERIFY(gorduMu);
    QVERIFY(isParcacigi != QThread::currentThreadId());
    QVERIFY(islenirken);
    QVERIFY(engelli);
    QCOMPARE(imlec, Qt::BusyCursor);
    // Afterwards the window takes input again with its own cursor.
    QVERIFY(!pencereYuklemesiSuruyor());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(soran.cursor().shape(), Qt::ArrowCursor);
}

void TstPencereYukleme::sonucBirakilir_data()
{
    QTest::addColumn<QString>("durum");
    QTest::newRow("the asking window closes") << "kapandi";
    QTest::newRow("the customer is switched") << "gecersiz";
    QTest::newRow("a second request meanwhile") << "ikinci";
}

void TstPencereYukleme::sonucBirakilir()
{
    QFETCH(QString, durum);
    auto *soran = new QWidget;
    soran->show();
    const QPointer<QWidget> gozcu(soran);
    QSemaphore devam;
    bool gecerli = true;
    int ikinciSonuc = -1;
    std::atomic<int> ikinciIs{0};
    QTimer::singleShot(0, qApp, [&] {
        if (durum == "kapandi")
            delete soran;
        else if (durum == "gecersiz")
            gecerli = false;
        else
            ikinciSonuc = arkaPlandaYukle(gozcu, [&] { ++ikinciIs; });
        devam.release();
    });
    // The dropped result takes the error of its work with it; a second request is
    // refused at once and the first one goes on.
    const bool hataVerir = durum != "ikinci";
    bool sonuc = false;
    bool yukseldi = false;
    try {
        sonuc = arkaPlandaYukle(soran, [&] {
            devam.tryAcquire(1, 10000);
            if (hataVerir)
                throw std::runtime_error("Zaman aşımı");
        }, [&] { return gecerli; });
    } catch (const std::exception &) {
        yukseldi = true;
    }
    QVERIFY(!yukseldi);
    QCOMPARE(sonuc, durum == "ikinci");
    if (durum == "ikinci") {
        QCOMPARE(ikinciSonuc, 0);
        QCOMPARE(ikinciIs.load(), 0);
    }
    QVERIFY(!pencereYuklemesiSuruyor());
    delete gozcu.data();
}

void TstPencereYukleme::hataArayuzIsParcacigindaYukselir()
{
    QWidget soran;
    QString metin;
    try {
        arkaPlandaYukle(&soran, [] { throw std::runtime_error("Zaman aşımı"); });
    } catch (const std::runtime_error &e) {
        metin = QString::fromUtf8(e.what());
    }
    QCOMPARE(metin, QStringLiteral("Zaman aşımı"));
    // The window is usable again after a failed load.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(arkaPlandaYukle(&soran, [] {}));
}

QTEST_MAIN(TstPencereYukleme)
#include "tst_pencereyukleme.moc"
