// Order history benchmark: the stand-in server holds 100,000 ordered lines of one
// customer; "Tüm Siparişler" opens the order history of every stock as a user
// would. The call and the decode run on a pool thread while the main window shows
// it is busy; the UI thread only waits in its event loop, then attaches the rows
// and shows the window. Printed per run:
//   - request → rows shown: from the call of the opener to the first paint of
//     the grid with its rows;
//   - longest UI stall: the largest gap between the ticks of a 5 ms timer on the
//     UI thread over the same span, with when it ended and when the rows were
//     attached (a stall ending after the attach is the attach, the show or the
//     first paint);
//   - the parts of the load measured on their own: the stand-in's own time to
//     the first byte of its answer and to its last byte (a raw request), the
//     remote call with the transfer and the reading of the answer, and the copy
//     into the dataset.
//
// Usage: bench_tumsiparisler [--runs N] [--lines N] (the stand-in of this build)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "account/modalgosterim.h"
#include "account/tumsiparisler.h"
#include "app/mesajkutusu.h"
#include "fakeanapencere.h"
#include "standinprocess.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/resultcopy.h"
#include "server/servermethods.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace orvan;

namespace {

// Notes the first paint of a widget after it is armed.
class BoyamaGozcusu : public QObject
{
public:
    qint64 boyandi = -1;
    QElapsedTimer *saat = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && boyandi < 0 && saat)
            QTimer::singleShot(0, this, [this] { if (boyandi < 0) boyandi = saat->elapsed(); });
        return QObject::eventFilter(o, e);
    }
};

struct Olcum
{
    double gorundu = 0;     // ms, request to rows shown
    double duraklama = 0;   // ms, longest UI stall
    int satir = 0;
};

// A raw request of the order history: milliseconds to the first and the last
// byte of the answer, and its size.
void hamIstek(quint16 port, double &ilkBayt, double &sonBayt, qint64 &boyut)
{
    const QByteArray govde = R"({"_parameters":[1,0]})";
    QTcpSocket soket;
    soket.connectToHost(QHostAddress::LocalHost, port);
    soket.waitForConnected(5000);
    QElapsedTimer saat;
    saat.start();
    soket.write("POST /datasnap/rest/TServerMethods1/%22TumSiparislerVer%22/ HTTP/1.1\r\n"
                "Host: 127.0.0.1\r\nContent-Type: text/plain;charset=UTF-8\r\n"
                "Connection: close\r\nContent-Length: "
                + QByteArray::number(govde.size()) + "\r\n\r\n" + govde);
    ilkBayt = -1;
    boyut = 0;
    while (soket.waitForReadyRead(120000)) {
        if (ilkBayt < 0)
            ilkBayt = double(saat.elapsed());
        boyut += soket.readAll().size();
    }
    sonBayt = double(saat.elapsed());
}

double medyan(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    int kosu = 5;
    int satirSayisi = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            kosu = args[++i].toInt();
        else if (args[i] == "--lines")
            satirSayisi = args[++i].toInt();
    }

    test::StandinProcess sunucu;
    if (sunucu.admin({"create-db"}) != 0
        || sunucu.admin({"grow-orders", "1", QString::number(satirSayisi)}) != 0) {
        std::fprintf(stderr, "cannot prepare the stand-in database\n");
        return 1;
    }
    const QString hata = sunucu.start();
    if (!hata.isEmpty()) {
        std::fprintf(stderr, "the stand-in server did not come up: %s\n", qPrintable(hata));
        return 1;
    }
    const quint16 port = sunucu.port();

    setBaglanWait([](int ms) { QThread::msleep(ulong(ms)); });
    setMesajKutusuResponder([](const MesajKutusuIstek &istek) {
        std::fprintf(stderr, "message: %s\n", qPrintable(istek.metin));
        return int(SonucTamam);
    });
    setGeneralErrorReport([](const QString &t) { std::fprintf(stderr, "error: %s\n",
                                                              qPrintable(t)); });
    test::FakeAnaPencere ana(port);
    ana.sbilgi().setCARINO(1);
    ana.bagc().setReadTimeout(120000);

    // The stand-in's own share, then the parts of the load: the call, the copy.
    {
        QVector<double> ilk;
        QVector<double> son;
        qint64 bayt = 0;
        for (int k = 0; k < 3; ++k) {
            double a = 0;
            double b = 0;
            hamIstek(port, a, b, bayt);
            ilk << a;
            son << b;
        }
        std::printf("stand-in answer (median of 3): first byte %.0f ms, last byte %.0f ms, "
                    "%.1f MB\n", medyan(ilk), medyan(son), bayt / 1e6);
    }
    QVector<double> cagrilar;
    QVector<double> kopyalar;
    qint64 boyut = 0;
    for (int k = 0; k < 3; ++k) {
        std::unique_ptr<ServerConnection> klon = ana.bagc().clone();
        klon->open();
        TServerMethods1Client proxy(*klon);
        QElapsedTimer saat;
        saat.start();
        const TableReader *tablo = proxy.TumSiparislerVer(1, 0);
        cagrilar.append(double(saat.elapsed()));
        saat.restart();
        DataSet veri;
        copyReader(*tablo, veri);
        kopyalar.append(double(saat.elapsed()));
        boyut = veri.recordCount();
    }
    std::printf("%lld ordered lines of customer 1\n", static_cast<long long>(boyut));
    std::printf("parts (median of 3): call with transfer and reading %.0f ms, copy into the "
                "dataset %.0f ms\n", medyan(cagrilar), medyan(kopyalar));

    // The same 5 ms timer over two idle seconds: the stall the machine itself
    // causes (other processes on the cores), to read the figures below against.
    {
        QElapsedTimer saat;
        saat.start();
        qint64 sonTik = 0;
        qint64 enUzun = 0;
        QTimer prob;
        prob.setInterval(5);
        QObject::connect(&prob, &QTimer::timeout, [&] {
            enUzun = std::max(enUzun, saat.elapsed() - sonTik);
            sonTik = saat.elapsed();
        });
        prob.start();
        while (saat.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::printf("longest gap of the 5 ms timer with nothing loading: %lld ms\n",
                    static_cast<long long>(enUzun));
    }

    QVector<Olcum> olcumler;
    for (int k = 0; k <= kosu; ++k) {   // run 0 warms up
        QElapsedTimer saat;
        BoyamaGozcusu gozcu;
        qint64 sonTik = 0;
        qint64 enUzun = 0;
        qint64 enUzunSonu = 0;   // when the longest stall ended
        qint64 verildi = -1;     // rows attached, the window about to show
        bool goruldu = false;
        int satir = 0;
        QTimer prob;
        prob.setInterval(5);
        QObject::connect(&prob, &QTimer::timeout, [&] {
            const qint64 simdi = saat.elapsed();
            if (!goruldu && simdi - sonTik > enUzun) {
                enUzun = simdi - sonTik;
                enUzunSonu = simdi;
            }
            sonTik = simdi;
        });
        setModalGosterici([&](QDialog &pencere) {
            auto *t = qobject_cast<Ttumsiparisler *>(&pencere);
            satir = t ? t->cxGrid1()->model()->rowCount() : 0;
            verildi = saat.elapsed();
            gozcu.saat = &saat;
            if (t)
                t->cxGrid1()->view()->viewport()->installEventFilter(&gozcu);
            pencere.show();
            while (gozcu.boyandi < 0 && saat.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            const qint64 simdi = saat.elapsed();
            const qint64 son = std::min<qint64>(simdi, gozcu.boyandi);
            if (son - sonTik > enUzun) {
                enUzun = son - sonTik;
                enUzunSonu = son;
            }
            goruldu = true;
            pencere.hide();
            return int(QDialog::Accepted);
        });
        saat.start();
        prob.start();
        QTimer::singleShot(0, [&ana] { TumSiparislerAc(ana, 0); });
        while (!goruldu && saat.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        prob.stop();
        if (!goruldu || gozcu.boyandi < 0) {
            std::fprintf(stderr, "the order history did not show\n");
            return 1;
        }
        Olcum o;
        o.gorundu = double(gozcu.boyandi);
        o.duraklama = double(enUzun);
        o.satir = satir;
        if (k == 0) {
            std::printf("warm-up: %d rows in %.0f ms\n", o.satir, o.gorundu);
            continue;
        }
        olcumler.append(o);
        std::printf("run %d: %d rows, request -> rows shown %.0f ms, longest UI stall %.0f ms "
                    "(ended at %lld ms; rows attached at %lld ms)\n", k, o.satir, o.gorundu,
                    o.duraklama, static_cast<long long>(enUzunSonu),
                    static_cast<long long>(verildi));
    }
    setModalGosterici({});

    QVector<double> gorundu;
    QVector<double> duraklama;
    for (const Olcum &o : olcumler) {
        gorundu << o.gorundu;
        duraklama << o.duraklama;
    }
    std::printf("\nmedian of %d runs: request -> rows shown %.0f ms (max %.0f; target 1000)\n",
                int(olcumler.size()), medyan(gorundu),
                *std::max_element(gorundu.begin(), gorundu.end()));
    std::printf("longest UI stall: median %.0f ms (max %.0f; target 50)\n", medyan(duraklama),
                *std::max_element(duraklama.begin(), duraklama.end()));

    return 0;
}
