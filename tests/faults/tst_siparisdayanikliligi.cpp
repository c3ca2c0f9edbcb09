// The stand-in is killed (SIGKILL) while several salespeople's orders are in
// flight. After a restart on the same database every order whose save was
// answered true is there exactly once; an order in flight at the kill is there
// at most once, and no order appears that nobody sent.

#include "arizasahnesi.h"
#include "standinprocess.h"

#include <QElapsedTimer>
#include <QMap>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

using namespace orvan;
using namespace orvan::test;

class TstSiparisDayanikliligi : public QObject
{
    Q_OBJECT

private slots:
    void onaylananSiparisOldurulenSunucudaKalir();
};

namespace {

// One salesperson's loop: a basket line, then an order with a note of its own,
// again and again, on a connection of its own, until the server goes away.
struct Isci
{
    int carino = 0;
    QStringList onaylanan;    // notes of the orders answered true
    QString yolda;            // the order sent but not answered when the server died
    QString hata;             // an answer that should not have come

    void calis(quint16 port, const TSonucBilgisi &oturum, const DataSet &stoklar,
               std::atomic<int> &toplam)
    {
        ServerConnection con;
        con.setHostName(QStringLiteral("127.0.0.1"));
        con.setPort(QString::number(port));
        con.setConnectTimeout(2000);
        con.setReadTimeout(10000);
        auto alan = [&](const char *ad) {
            return stoklar.value(carino % stoklar.recordCount(),
                                 stoklar.fieldIndex(QString::fromLatin1(ad)));
        };
        try {
            for (int n = 0;; ++n) {
                const QString not_ = QStringLiteral("S%1-%2").arg(carino).arg(n);
                {
                    BaglantiKapatici kapat(con);
                    con.open();
                    TServerMethods1Client proxy(con);
                    const qint32 satir = proxy.SepetEkle2(
                        oturum.kopyasi(), carino, alan("STOK_STOKNO").toInt(),
                        alan("BARKOD").toString(), alan("ADI").toString(), 1,
                        double(alan("KDV").toInt()), 10, 0, oturum.Sirano(), 0, 0, 0, 0);
                    if (satir <= 0) {
                        hata = QStringLiteral("SepetEkle2 answered %1").arg(satir);
                        return;
                    }
                }
                yolda = not_;
                BaglantiKapatici kapat(con);
                con.open();
                TServerMethods1Client proxy(con);
                if (!proxy.SiparisKaydet(oturum.kopyasi(), carino, 2, 1, not_, oturum.Sirano(),
                                         1)) {
                    hata = QStringLiteral("SiparisKaydet answered false");
                    return;
                }
                onaylanan << not_;
                yolda.clear();
                ++toplam;
            }
        } catch (const std::exception &) {
            // The server was killed: this worker stops here.
        }
    }
};

} // namespace

void TstSiparisDayanikliligi::onaylananSiparisOldurulenSunucudaKalir()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    StandinProcess standin;
    const QString basladi = standin.start();
    QVERIFY2(basladi.isEmpty(), qPrintable(basladi));

    // The sales manager acts for every customer; each worker orders for its own.
    SunucuGozu gozu(standin.port());
    TSonucBilgisi mudur;
    gozu.oturumAl(mudur, QStringLiteral("DEMO-MUDUR"));
    QCOMPARE(mudur.MusteriTipi(), 2);
    const DataSet stoklar = gozu.yeniStoklar(1);
    QVERIFY(stoklar.recordCount() > 0);

    std::vector<Isci> isciler(4);
    std::vector<TSonucBilgisi> oturumlar(isciler.size());
    for (size_t k = 0; k < isciler.size(); ++k) {
        isciler[k].carino = int(k) + 1;
        oturumlar[k].Kopyala(mudur);
        oturumlar[k].setCARINO(isciler[k].carino);
        gozu.sepetiBosalt(oturumlar[k]);
    }
    std::atomic<int> toplam{0};
    std::vector<std::thread> isler;
    for (size_t k = 0; k < isciler.size(); ++k) {
        isler.emplace_back([&, k] {
            isciler[k].calis(standin.port(), oturumlar[k], stoklar, toplam);
        });
    }
    // Killed in the middle of the stream of orders, not between two of them.
    QElapsedTimer saat;
    saat.start();
    while (toplam < 40 && saat.elapsed() < 60000)
        QThread::msleep(5);
    ::kill(pid_t(standin.processId()), SIGKILL);
    for (std::thread &t : isler)
        t.join();
    QVERIFY2(toplam >= 40, "the orders did not get going");

    const QString yeniden = standin.restart();
    QVERIFY2(yeniden.isEmpty(), qPrintable(yeniden));
    SunucuGozu sonra(standin.port());
    int bulunan = 0;
    for (const Isci &isci : isciler) {
        QVERIFY2(isci.hata.isEmpty(), qPrintable(isci.hata));
        const DataSet siparisler = sonra.siparisler(isci.carino);
        const int notAlani = siparisler.fieldIndex(QStringLiteral("VERENINNOTU"));
        QVERIFY(notAlani >= 0);
        QMap<QString, int> kac;
        for (int row = 0; row < siparisler.recordCount(); ++row)
            ++kac[siparisler.value(row, notAlani).toString()];
        for (const QString &not_ : isci.onaylanan)
            QVERIFY2(kac.value(not_) == 1, qPrintable(not_ + " is there "
                                                      + QString::number(kac.value(not_))
                                                      + " times"));
        const QString onek = QStringLiteral("S%1-").arg(isci.carino);
        for (auto it = kac.cbegin(); it != kac.cend(); ++it) {
            if (!it.key().startsWith(onek))
                continue;
            ++bulunan;
            QVERIFY2(isci.onaylanan.contains(it.key())
                         || (it.key() == isci.yolda && it.value() == 1),
                     qPrintable("an order nobody was told about: " + it.key()));
        }
    }
    QVERIFY(bulunan >= toplam);
    standin.stop();
}

QTEST_GUILESS_MAIN(TstSiparisDayanikliligi)
#include "tst_siparisdayanikliligi.moc"
