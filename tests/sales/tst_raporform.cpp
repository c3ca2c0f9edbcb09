// The report window against a recording fake server: "Göster" loads the report
// of the current tab with the dates as chosen, the received orders are grouped by
// salesperson and collapsed with their group footers, the sold stocks carry their
// footer sums, and an unreachable server leaves the grids silently as they were.

#include "fakeanapencere.h"
#include "recordingserver.h"
#include "sales/raporform.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/tdatetime.h"
#include "widgets/grid.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace orvan;
using namespace orvan::test;

namespace {

QJsonValue siparisler()
{
    const QStringList alanlar = {"SATICIADI", "IDNO", "CARINO", "TARIH", "KUR", "KURTL",
                                 "VERENIDNO", "KARGO", "TESLIM", "VEREN", "CARIKOD", "CARIADI",
                                 "DURUM", "KARGOADI", "VERGI", "NETTUTAR", "TUTAR"};
    // One entry per name in `alanlar`, in the same order.
    const QVector<int> turler = {26, 7, 6, 2, 26, 7, 6, 26, 26, 26, 26, 26, 26, 26, 7, 7, 7};
    // Builds one order row. VERGI is a sixth of the amount and NETTUTAR five sixths, so the two
    // add up to TUTAR: 1200 gives 200 and 1000.
    auto satir = [](const char *satici, int idno, const char *tarih, double tutar) {
        return QJsonArray{satici, idno, 12, tarih, "TL", 1.0, 1, "Alıcı Ödemeli", "Kargo ile",
                          "BAYI", "120.01.1012", "YILDIZ YEDEK PARÇA", "Alındı",
                          "YURTİÇİ KARGO", tutar / 6, tutar * 5 / 6, tutar};
    };
    return RecordingServer::table(alanlar, turler,
                                  {satir("MEHMET KAYA", 3, "2026-02-03", 600),
                                   satir("AHMET YILMAZ", 1, "2026-02-01", 1200),
                                   satir("AHMET YILMAZ", 2, "2026-02-02", 34.5),
                                   satir("MEHMET KAYA", 4, "2026-02-04", 1000)});
}

// Two stocks whose footer sums are tested: MIKTAR 12 + 3.5 = 15.5, NETTUTAR 1000 + 100.25 =
// 1100.25, TLVERGI 220.05 and TUTAR 1320.3.
QJsonValue stoklar()
{
    return RecordingServer::table(
        {"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"},
        {26, 26, 26, 26, 7, 7, 7, 7},
        {QJsonArray{"8690000000011", "BO100007-7", "FREN BALATASI ÖN", "FREN", 12, 1000, 200,
                    1200},
         QJsonArray{"8690000000028", "MA100014-14", "YAĞ FİLTRESİ", "FİLTRE", 3.5, 100.25,
                    20.05, 120.3}});
}

} // namespace

class TstRaporForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acilis();
    void alinanSiparislerGruplu();
    void satilanStoklar();
    void tarihlerSecildigiGibi();
    void baglantiYokSessiz();
    void cagriHatasiGenelRapora();

private:
    std::unique_ptr<Traporform> pencere();

    std::unique_ptr<RecordingServer> m_sunucu;
    std::unique_ptr<FakeAnaPencere> m_baglam;
    QStringList m_genelHatalar;
    QStringList m_baglanMesajlari;
};

void TstRaporForm::initTestCase()
{
    // The Turkish locale gives "." as the thousands separator and "," as the decimal mark, as in
    // the expected texts such as "1.234,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    setBaglanWait([](int) {});
    // Both hooks collect their messages, so a test can prove that nothing was reported through
    // either one.
    setBaglanMessage([this](const QString &t) { m_baglanMesajlari << t; });
    setGeneralErrorReport([this](const QString &t) { m_genelHatalar << t; });
}

void TstRaporForm::init()
{
    // A fresh server for each test function keeps call counts separate and lets
    // `baglantiYokSessiz` stop it without affecting the other tests.
    m_sunucu = std::make_unique<RecordingServer>();
    QVERIFY(m_sunucu->start());
    m_baglam = std::make_unique<FakeAnaPencere>(m_sunucu->port());
    m_baglam->sbilgi().setMusteriTipi(2);
    m_sunucu->setResult("RaporAlinanSiparisler", QJsonArray{siparisler()});
    m_sunucu->setResult("RaporEnCokSatilanStoklar", QJsonArray{stoklar()});
    m_genelHatalar.clear();
    m_baglanMesajlari.clear();
}

void TstRaporForm::cleanup()
{
    // The context goes first, before the server it connects to.
    m_baglam.reset();
    m_sunucu.reset();
}

std::unique_ptr<Traporform> TstRaporForm::pencere()
{
    // The window works on a clone of the context's connection and shares its `sbilgi`.
    auto p = std::make_unique<Traporform>(m_baglam->bagc().clone(), m_baglam->sbilgi());
    // Attaches a model tester to both grids' view models. Each tester is parented to the window,
    // so it dies with it, and any broken model rule fails the running test.
    for (Grid *g : {p->siparisGrid(), p->stokGrid()})
        new QAbstractItemModelTester(g->viewModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     p.get());
    return p;
}

void TstRaporForm::acilis()
{
    auto p = pencere();
    QCOMPARE(p->windowTitle(), QStringLiteral("Raporlar"));
    QCOMPARE(p->tarih1()->date(), QDate::currentDate());
    QCOMPARE(p->tarih2()->date(), QDate::currentDate());
    QCOMPARE(p->PageControl1()->currentWidget(), p->tabsiparis());
    QCOMPARE(p->PageControl1()->tabText(0), QStringLiteral("Alınan Siparişler"));
    QCOMPARE(p->PageControl1()->tabText(1), QStringLiteral("Satılan Stoklar"));
    QCOMPARE(p->Button1()->text(), QStringLiteral("Göster"));
    // Opening the window alone sends nothing to the server.
    QVERIFY(m_sunucu->calls().isEmpty());
}

void TstRaporForm::alinanSiparislerGruplu()
{
    auto p = pencere();
    p->Button1()->click();
    // Only the report of the current tab is asked for.
    QCOMPARE(m_sunucu->calls("RaporAlinanSiparisler").size(), 1);
    QCOMPARE(m_sunucu->calls("RaporEnCokSatilanStoklar").size(), 0);

    Grid *g = p->siparisGrid();
    GridViewModel *vm = g->viewModel();
    QCOMPARE(p->siparis().recordCount(), 4);
    // One collapsed group per salesperson, ascending, each with its footer.
    QCOMPARE(vm->groupCount(), 2);
    QCOMPARE(vm->groupText(0), QStringLiteral("AHMET YILMAZ"));
    QCOMPARE(vm->groupText(1), QStringLiteral("MEHMET KAYA"));
    QVERIFY(!vm->isGroupExpanded(0));
    QVERIFY(!vm->isGroupExpanded(1));
    // Both groups are collapsed, so the four rows are each group's header and footer and no record
    // rows.
    QCOMPARE(vm->rowCount(), 4);   // a header and a footer per group
    const int tutar = g->columnIndex("TUTAR");
    const int tarih = g->columnIndex("TARIH");
    QCOMPARE(vm->groupFooterText(0, tutar), QStringLiteral("1.234,50"));
    QCOMPARE(vm->groupFooterText(1, tutar), QStringLiteral("1.600,00"));
    // Checked only by containing the group's record count: 2 for each group and 4 overall.
    QVERIFY(vm->groupFooterText(0, tarih).contains(QLatin1String("2")));
    QCOMPARE(g->footerText("TUTAR"), QStringLiteral("2.834,50"));
    QVERIFY(g->footerText("TARIH").contains(QLatin1String("4")));

    // The shown columns in their order, headers being the field names.
    QStringList gorunen;
    // Columns in the order the view shows them. SATICIADI and the number fields are not among
    // them.
    for (int c : g->visibleColumnsInViewOrder())
        gorunen << g->columns().at(c).headerText();
    QCOMPARE(gorunen, (QStringList{"TARIH", "VERGI", "NETTUTAR", "TUTAR", "KARGO", "TESLIM",
                                   "VEREN", "CARIKOD", "CARIADI", "DURUM", "KARGOADI"}));

    p->resize(1300, 500);
    p->show();
    // Lets the shown window lay out and paint before it is grabbed into the artifacts folder.
    QTest::qWait(50);
    QDir().mkpath(ORVAN_ARTIFACTS);
    QVERIFY(p->grab().save(QStringLiteral(ORVAN_ARTIFACTS "/raporform.png")));
}

void TstRaporForm::satilanStoklar()
{
    auto p = pencere();
    // Switching to the stock tab makes "Göster" fetch the stock report instead of the orders.
    p->PageControl1()->setCurrentWidget(p->tabstok());
    p->Button1()->click();
    QCOMPARE(m_sunucu->calls("RaporEnCokSatilanStoklar").size(), 1);
    QCOMPARE(m_sunucu->calls("RaporAlinanSiparisler").size(), 0);
    Grid *g = p->stokGrid();
    QCOMPARE(p->stok().recordCount(), 2);
    QCOMPARE(g->focusedRecord(), 0);
    QCOMPARE(g->footerText("MIKTAR"), QStringLiteral("15,50"));
    QCOMPARE(g->footerText("NETTUTAR"), QStringLiteral("1.100,25"));
    QCOMPARE(g->footerText("TLVERGI"), QStringLiteral("220,05"));
    QCOMPARE(g->footerText("TUTAR"), QStringLiteral("1.320,30"));
    QCOMPARE(p->stok().displayText(1, p->stok().fieldIndex("NETTUTAR")),
             QStringLiteral("100,25"));
    // The orders tab was not touched.
    QCOMPARE(p->siparis().recordCount(), 0);
}

void TstRaporForm::tarihlerSecildigiGibi()
{
    auto p = pencere();
    // The start date is later than the end date. Both are sent as chosen, neither swapped nor
    // corrected.
    p->tarih1()->setDate(QDate(2026, 6, 30));
    p->tarih2()->setDate(QDate(2026, 1, 1));
    p->Button1()->click();
    const RecordedCall c = m_sunucu->calls("RaporAlinanSiparisler").at(0);
    // Three parameters: a customer object holding FCARINO, then the two dates as `toTDateTime`
    // numbers.
    QCOMPARE(c.parameters.size(), 3);
    QCOMPARE(c.parameters.at(0).toObject().value("fields").toObject().value("FCARINO").toInt(),
             12);
    QCOMPARE(c.parameters.at(1).toDouble(), toTDateTime(QDate(2026, 6, 30)));
    QCOMPARE(c.parameters.at(2).toDouble(), toTDateTime(QDate(2026, 1, 1)));
}

void TstRaporForm::baglantiYokSessiz()
{
    auto p = pencere();
    p->Button1()->click();
    QCOMPARE(p->siparis().recordCount(), 4);
    // After one good load the server is stopped. The second click then keeps the four records and
    // reports nothing through either hook.
    m_sunucu->stop();
    p->Button1()->click();
    QCOMPARE(p->siparis().recordCount(), 4);
    QVERIFY(m_baglanMesajlari.isEmpty());
    QVERIFY(m_genelHatalar.isEmpty());
}

void TstRaporForm::cagriHatasiGenelRapora()
{
    auto p = pencere();
    p->Button1()->click();
    // In contrast to an unreachable server, an error returned by a reachable server goes once to
    // the general error report, and the earlier records stay.
    m_sunucu->setError("RaporAlinanSiparisler", QStringLiteral("Rapor alınamadı"));
    p->Button1()->click();
    QCOMPARE(m_genelHatalar, QStringList{"Rapor alınamadı"});
    QCOMPARE(p->siparis().recordCount(), 4);
}

// A widget application is created, because the report window and its grids are widgets.
QTEST_MAIN(TstRaporForm)
#include "tst_raporform.moc"
