// Stock search benchmark: the stand-in server with 100,000 stocks answers a
// search with 20,000 rows; the stock list page runs the search as a user would
// (Enter in the search box). Printed per run:
//   - Enter → rows shown: from the key press to the first paint of the grid
//     after the result was attached;
//   - longest UI stall before the attach: the largest gap between the ticks of
//     a 5 ms timer on the UI thread while the search runs in the background;
//   - the attach itself (completion handler) and the first paint.
//
// Usage: bench_search [--standin <binary>] [--runs N] [--term TEXT]
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "app/mesajkutusu.h"
#include "catalogue/stoklistesisayfasi.h"
#include "fakeanapencere.h"
#include "server/baglan.h"
#include "server/servermethods.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace orvan;

namespace {

quint16 bosPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool portAcik(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
}

// Counts paints of the grid's viewport after it is armed.
class BoyamaGozcusu : public QObject
{
public:
    bool kurulu = false;
    qint64 boyandi = -1;
    QElapsedTimer *saat = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (kurulu && e->type() == QEvent::Paint && boyandi < 0) {
            // Measured after the paint: let it happen first.
            QTimer::singleShot(0, this, [this] { if (boyandi < 0) boyandi = saat->elapsed(); });
        }
        return QObject::eventFilter(o, e);
    }
};

// Notes the moment the search box is enabled again: the first step of the
// search's completion, right before the result is attached to the grid.
class EtkinlikGozcusu : public QObject
{
public:
    qint64 etkinlesti = -1;
    QElapsedTimer *saat = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::EnabledChange && static_cast<QWidget *>(o)->isEnabled()
            && etkinlesti < 0)
            etkinlesti = saat->elapsed();
        return QObject::eventFilter(o, e);
    }
};

struct Olcum
{
    double satirlarGorundu = 0;   // ms
    double enUzunDuraklama = 0;   // ms, before the attach
    double baglama = 0;           // ms, the completion handler
    int satir = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    QString standin = QStringLiteral(ORVAN_STANDIN_BINARY);
    int kosu = 5;
    QString terim = QStringLiteral("1.6");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--standin")
            standin = args[++i];
        else if (args[i] == "--runs")
            kosu = args[++i].toInt();
        else if (args[i] == "--term")
            terim = args[++i];
    }

    QTemporaryDir dizin;
    const quint16 port = bosPort();
    const quint16 webPort = bosPort();
    QProcess sunucu;
    sunucu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sunucu.setStandardOutputFile(QProcess::nullDevice());
    sunucu.start(standin, {"--port", QString::number(port), "--web-port",
                           QString::number(webPort), "--db", dizin.path() + "/bench.db",
                           "--stocks", "100000", "--search-limit", "20000", "--quiet"});
    if (!sunucu.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start the stand-in server %s\n", qPrintable(standin));
        return 1;
    }
    QElapsedTimer hazirlik;
    hazirlik.start();
    while (!portAcik(port)) {
        if (sunucu.state() != QProcess::Running || hazirlik.elapsed() > 600000) {
            std::fprintf(stderr, "the stand-in server did not come up\n");
            return 1;
        }
        QThread::msleep(200);
    }
    std::printf("stand-in with 100000 stocks ready after %.1f s (database built on first "
                "start)\n", hazirlik.elapsed() / 1000.0);

    setBaglanWait([](int ms) { QThread::msleep(ulong(ms)); });
    setMesajKutusuResponder([](const MesajKutusuIstek &istek) {
        std::fprintf(stderr, "message: %s\n", qPrintable(istek.metin));
        return int(SonucTamam);
    });
    test::FakeAnaPencere ana(port);
    // The stand-in acts only for a real session: the one its login gives the
    // demo dealer's computer.
    {
        ServerConnection &bagc = ana.bagc();
        bagc.open();
        BaglantiKapatici kapat(bagc);
        TServerMethods1Client proxy(bagc);
        const TSonucBilgisi *oturum = proxy.BuyukGetir(QStringLiteral("DEMO-BAYI"));
        if (!oturum) {
            std::fprintf(stderr, "the stand-in gave no session for DEMO-BAYI\n");
            return 1;
        }
        ana.sbilgi().Kopyala(*oturum);
    }
    StokListesiSayfasi sayfa(&ana);
    sayfa.resize(1400, 800);
    sayfa.show();
    BoyamaGozcusu gozcu;
    sayfa.grid()->view()->viewport()->installEventFilter(&gozcu);
    EtkinlikGozcusu kutuGozcusu;
    ana.aramaKutusu()->installEventFilter(&kutuGozcusu);

    QVector<Olcum> olcumler;
    for (int k = 0; k <= kosu; ++k) {   // run 0 warms up
        QElapsedTimer saat;
        gozcu.saat = &saat;
        gozcu.kurulu = false;
        gozcu.boyandi = -1;
        kutuGozcusu.saat = &saat;
        kutuGozcusu.etkinlesti = -1;
        qint64 sonTik = 0;
        qint64 enUzun = 0;
        qint64 bagSonu = -1;
        QTimer prob;
        prob.setInterval(5);
        QObject::connect(&prob, &QTimer::timeout, [&] {
            const qint64 simdi = saat.elapsed();
            // Gaps up to the start of the completion count as stalls before
            // the attach; the completion itself is measured on its own.
            const qint64 son = kutuGozcusu.etkinlesti >= 0
                                   ? std::min(simdi, kutuGozcusu.etkinlesti) : simdi;
            if (son >= sonTik)
                enUzun = std::max(enUzun, son - sonTik);
            sonTik = simdi;
        });
        bool bitti = false;
        bool hata = false;
        auto baglanti = QObject::connect(&sayfa, &StokListesiSayfasi::aramaBitti,
                                         [&](bool h) {
                                             bitti = true;
                                             hata = h;
                                             bagSonu = saat.elapsed();
                                             gozcu.kurulu = true;
                                             sayfa.grid()->view()->viewport()->update();
                                         });
        ana.aramaKutusu()->setText(terim);
        saat.start();
        prob.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(ana.aramaKutusu(), &enter);
        while (!bitti || gozcu.boyandi < 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (saat.elapsed() > 120000) {
                std::fprintf(stderr, "search did not finish\n");
                return 1;
            }
        }
        QObject::disconnect(baglanti);
        prob.stop();
        if (hata) {
            std::fprintf(stderr, "search failed\n");
            return 1;
        }
        Olcum o;
        o.satirlarGorundu = double(gozcu.boyandi);
        o.enUzunDuraklama = double(enUzun);
        o.baglama = double(bagSonu - kutuGozcusu.etkinlesti);
        o.satir = sayfa.stok().recordCount();
        if (k == 0) {
            std::printf("warm-up: %d rows in %.0f ms\n", o.satir, o.satirlarGorundu);
            continue;
        }
        olcumler.append(o);
        std::printf("run %d: %d rows, Enter -> rows shown %.0f ms, longest UI stall before "
                    "the attach %.0f ms, attach+relayout %.0f ms\n",
                    k, o.satir, o.satirlarGorundu, o.enUzunDuraklama, o.baglama);
    }

    auto medyan = [&](auto alan) {
        QVector<double> v;
        for (const Olcum &o : olcumler)
            v.append(alan(o));
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
    };
    auto enBuyuk = [&](auto alan) {
        double m = 0;
        for (const Olcum &o : olcumler)
            m = std::max(m, alan(o));
        return m;
    };
    const auto gorundu = [](const Olcum &o) { return o.satirlarGorundu; };
    const auto duraklama = [](const Olcum &o) { return o.enUzunDuraklama; };
    const auto baglama = [](const Olcum &o) { return o.baglama; };
    std::printf("\nmedian of %d runs: Enter -> rows shown %.0f ms (max %.0f; target 1000)\n",
                int(olcumler.size()), medyan(gorundu), enBuyuk(gorundu));
    std::printf("longest UI stall before the attach: median %.0f ms, max %.0f ms (target 50)\n",
                medyan(duraklama), enBuyuk(duraklama));
    std::printf("attach and relayout on the UI thread: median %.0f ms, max %.0f ms\n",
                medyan(baglama), enBuyuk(baglama));

    sunucu.terminate();
    sunucu.waitForFinished(5000);
    return 0;
}
