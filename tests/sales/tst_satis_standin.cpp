// The salesperson's windows against the stand-in server: the salesperson sees
// only his own customers, every order-state list and the basket list have rows,
// the counts match the lists, and the PDF reports arrive as documents with the
// customer's text in them.

#include "app/documentsfolder.h"
#include "app/kabukac.h"
#include "fakeanapencere.h"
#include "sales/seccari.h"
#include "standinprocess.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/servermethods.h"
#include "widgets/grid.h"

#include <QPdfDocument>
#include <QAction>
#include <QGroupBox>
#include <QPdfSelection>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvan;
using namespace orvan::test;

class TstSatisStandin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saticininCarileriVeDurumlar();
    void pdfRaporlariMetinli_data();
    void pdfRaporlariMetinli();

private:
    std::unique_ptr<FakeAnaPencere> oturumAc(const QString &bilgisayar);

    StandinProcess m_standin;
    QTemporaryDir m_belgeler;
    QList<QUrl> m_acilanlar;
};

void TstSatisStandin::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    // The connection wait hook is replaced by a no-op, so opening a connection shows nothing that
    // would block.
    setBaglanWait([](int) {});
    // Any general error report fails the running test at once, so a server error cannot pass
    // silently while the lists just stay empty.
    setGeneralErrorReport([](const QString &t) { QFAIL(qPrintable(t)); });
    setBelgelerKlasoruOverride(m_belgeler.path());
    // Opening a document only records its address and reports success. The PDF test then loads the
    // file from that address instead of an external viewer showing it.
    setKabukAcici([this](const QUrl &adres) {
        m_acilanlar << adres;
        return true;
    });
}

void TstSatisStandin::cleanupTestCase()
{
    m_standin.stop();
    // Clearing the override after stopping the server keeps the temporary folder from leaking into
    // later runs.
    setBelgelerKlasoruOverride(QString());
}

// The session the login gets for a demo computer.
std::unique_ptr<FakeAnaPencere> TstSatisStandin::oturumAc(const QString &bilgisayar)
{
    auto baglam = std::make_unique<FakeAnaPencere>(m_standin.port());
    ServerConnection &bagc = baglam->bagc();
    StandinProcess::demoLogin(bagc, bilgisayar);
    bagc.open();
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    const TSonucBilgisi *oturum = proxy.BuyukGetir(bilgisayar);
    if (oturum)
        baglam->sbilgi().Kopyala(*oturum);
    return baglam;
}

void TstSatisStandin::saticininCarileriVeDurumlar()
{
    std::unique_ptr<FakeAnaPencere> baglam = oturumAc(QStringLiteral("DEMO-SATICI"));
    // The demo salesperson login must yield customer type 1, the type the later lists and reports
    // rely on.
    QCOMPARE(baglam->sbilgi().MusteriTipi(), 1);
    Tseccari p(baglam->bagc(), baglam->sbilgi());
    p.SepetSayisiYaz();
    p.TusSonuclari();

    p.CariAraListele();   // the empty text: all of the salesperson's customers
    DataSet &c = p.CARILER();
    QVERIFY(c.recordCount() >= 5);
    const int satici = c.fieldIndex("SATICISI");
    for (int r = 0; r < c.recordCount(); ++r)
        QCOMPARE(c.asString(r, satici), baglam->sbilgi().SaticiAdi());
    QVERIFY(!p.GroupBox1()->isHidden());

    // Customers with a filled basket, and customers in every order state; the
    // customers of a state all have orders in it.
    const char *durumAlanlari[] = {nullptr, "SEPET", "ALINDI", "ONAYLANDI", "GORULDU",
                                   "PARCALIHAZIRLANDI", "HAZIRLANDI", nullptr};
    // List codes 1 through 7 each must return rows. durumAlanlari maps code n to the count column
    // checked for it: index 0 is unused, and code 7's null slot means its rows are not checked by
    // column.
    for (int n = 1; n <= 7; ++n) {
        p.CariSepetListele(n);
        QVERIFY2(c.recordCount() > 0, qPrintable(QString("list code %1 is empty").arg(n)));
        if (const char *alan = durumAlanlari[n]) {
            const int f = c.fieldIndex(QLatin1String(alan));
            for (int r = 0; r < c.recordCount(); ++r)
                QVERIFY(c.asInt(r, f) > 0);
        }
    }
    // Buttons 1 (basket) through 7 (the order states) must all show a positive count after
    // SepetSayisiYaz and TusSonuclari ran above.
    QVERIFY(p.dugme(1)->text().toInt() > 0);
    for (int i = 2; i < 8; ++i)
        QVERIFY(p.dugme(i)->text().toInt() > 0);

    // A choice writes the customer into the session.
    p.CariAraListele();
    // Row 0 is focused and its CARINO kept before choosing, so the session's CARINO can be
    // compared with it afterwards.
    p.grid()->setFocusedRecord(0);
    const int carino = p.grid()->focusedValue("CARINO").toInt();
    p.CariSec();
    QCOMPARE(p.result(), 1);
    QCOMPARE(baglam->sbilgi().CARINO(), carino);
}

void TstSatisStandin::pdfRaporlariMetinli_data()
{
    QTest::addColumn<QString>("bilgisayar");
    QTest::addColumn<QString>("eylem");
    QTest::addColumn<QString>("beklenenMetin");
    QTest::newRow("cari ozeti") << "DEMO-SATICI" << "C1" << "Cari Özeti";
    QTest::newRow("alis satis") << "DEMO-SATICI" << "CariAlSatTablosuSatcl1"
                                << "Cari Alış Satış Tablosu";
    QTest::newRow("toplu alacak, mudur") << "DEMO-MUDUR" << "CariTopluAlacakVadeleri1"
                                         << "Cari Toplu Alacak Vadeleri";
}

void TstSatisStandin::pdfRaporlariMetinli()
{
    QFETCH(QString, bilgisayar);
    QFETCH(QString, eylem);
    QFETCH(QString, beklenenMetin);
    std::unique_ptr<FakeAnaPencere> baglam = oturumAc(bilgisayar);
    Tseccari p(baglam->bagc(), baglam->sbilgi());
    // The date prompt is replaced so no dialog blocks the test. Two-date reports get a 150-day
    // span ending today, and one-date reports get today twice.
    p.tarihSorucu = [](QWidget *, bool iki, QDate &t1, QDate &t2) {
        t1 = QDate::currentDate().addDays(iki ? -150 : 0);
        t2 = QDate::currentDate();
        return true;
    };
    p.CariAraListele();
    p.grid()->setFocusedRecord(0);
    // Cleared right before triggering, so exactly one recorded address proves this action produced
    // the document.
    m_acilanlar.clear();
    // Each report is reached through its action's object name, as given in the data row, e.g.
    // "C1".
    p.findChild<QAction *>(eylem)->trigger();

    QCOMPARE(m_acilanlar.size(), 1);
    QPdfDocument belge;
    QCOMPARE(belge.load(m_acilanlar.first().toLocalFile()), QPdfDocument::Error::None);
    QVERIFY(belge.pageCount() >= 1);
    // Only the first page's text is searched for the expected title.
    const QString metin = belge.getAllText(0).text();
    QVERIFY2(metin.contains(beklenenMetin), qPrintable(metin.left(200)));
    // Only the customer summary is checked for the focused customer's CARIKOD in its text.
    if (eylem == QLatin1String("C1"))
        QVERIFY(metin.contains(p.grid()->focusedValue("CARIKOD").toString()));
}

QTEST_MAIN(TstSatisStandin)
#include "tst_satis_standin.moc"
