// Text that comes from the server, the machine or the user is shown as it stands:
// a label or a message box that gets "<b>" or "<img src=...>" shows those
// characters, and never bold type, a picture loaded from a local file or a link.

#include "account/siparisaltpaneli.h"
#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "basket/onaysip.h"
#include "catalogue/fiyathucresi.h"
#include "catalogue/stokayrintidialog.h"
#include "fakeanapencere.h"
#include "news/kullanicikayit.h"
#include "recordingserver.h"
#include "server/baglan.h"
#include "server/siparisdipayrinti.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace orvan;
using namespace orvan::test;

namespace {

const QString isaretli = QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\">"
                                        "<a href=\"file:///etc\">A&amp;B</a>");

// The labels of a window that carry the text: at least one, each plain text.
QString duzGostermeyen(const QWidget &pencere, const QString &metin)
{
    int bulunan = 0;
    for (const QLabel *etiket : pencere.findChildren<QLabel *>()) {
        if (!etiket->text().contains(metin))
            continue;
        ++bulunan;
        if (etiket->textFormat() != Qt::PlainText)
            return QStringLiteral("a label reads %1 as markup").arg(etiket->text());
    }
    return bulunan ? QString() : QStringLiteral("no label shows the text");
}

using Kurucu = std::function<std::unique_ptr<QWidget>(const QString &metin)>;

} // namespace

Q_DECLARE_METATYPE(Kurucu)

class TestDuzMetin : public QObject
{
    Q_OBJECT

private slots:
    void etiketler_data();
    void etiketler();
    void mesajKutulari();
};

void TestDuzMetin::etiketler_data()
{
    QTest::addColumn<Kurucu>("kur");
    QTest::addColumn<QString>("metin");

    QTest::newRow("stok satırı") << Kurucu([](const QString &m) {
        auto w = std::make_unique<Tstokayarinti>();
        w->basliklariYaz(m, m, m, m, m);
        w->etiketleriYaz(IndirimEtiketleri{m, m});
        return std::unique_ptr<QWidget>(std::move(w));
    }) << isaretli;
    QTest::newRow("sipariş dipi") << Kurucu([](const QString &m) {
        auto w = std::make_unique<SiparisAltPaneli>();
        TSiparisDipAyrinti dip;
        dip.setDurumu(m);
        dip.setTeslimCinsi(m);
        dip.setKargoCinsi(m);
        dip.setKargo(m);
        dip.setVeren(m);
        w->dipYaz(dip, false);
        return std::unique_ptr<QWidget>(std::move(w));
    }) << isaretli;
    QTest::newRow("sipariş onayı") << Kurucu([](const QString &m) {
        auto w = std::make_unique<TONAYSIP>();
        w->setOzet(m + QStringLiteral("\r\n") + m);
        return std::unique_ptr<QWidget>(std::move(w));
    }) << isaretli;
    // The computer ID is the disk's serial, read upper-case and without spaces.
    QTest::newRow("bilgisayar kimliği") << Kurucu([](const QString &m) {
        static QTemporaryDir kok;
        QDir(kok.path()).mkpath(QStringLiteral("block/vda"));
        QFile seri(kok.filePath(QStringLiteral("block/vda/serial")));
        seri.open(QIODevice::WriteOnly);
        seri.write(m.toUtf8() + '\n');
        seri.close();
        QFile cikarilabilir(kok.filePath(QStringLiteral("block/vda/removable")));
        cikarilabilir.open(QIODevice::WriteOnly);
        cikarilabilir.write("0\n");
        cikarilabilir.close();
        MachineSources kaynak;
        kaynak.sysRoot = kok.path();
        setMachineSources(kaynak);
        setBaglanWait([](int) {});
        setBaglanMessage([](const QString &) {});
        // No server: the address part stays empty, the ID is shown all the same.
        RecordingServer sunucu;
        sunucu.start();
        sunucu.stop();
        FakeAnaPencere ana(sunucu.port());
        auto w = std::make_unique<Tkullanicikayit>();
        w->Ac(ana.bagc(), ana.sbilgi());
        resetMachineSources();
        return std::unique_ptr<QWidget>(std::move(w));
    }) << QStringLiteral("<B>X</B><IMG/SRC=\"FILE:///ETC/HOSTNAME\">");
}

void TestDuzMetin::etiketler()
{
    QFETCH(Kurucu, kur);
    QFETCH(QString, metin);
    const std::unique_ptr<QWidget> pencere = kur(metin);
    const QString hata = duzGostermeyen(*pencere, metin);
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
}

void TestDuzMetin::mesajKutulari()
{
    // A message of the program: its text as it stands.
    MesajKutusuIstek istek;
    istek.metin = isaretli;
    istek.tip = MesajTipi::Hata;
    istek.dugmeler = DugmeTamam;
    const std::unique_ptr<QMessageBox> kutu = mesajKutusuHazirla(istek, nullptr);
    QCOMPARE(kutu->text(), isaretli);
    QCOMPARE(kutu->textFormat(), Qt::PlainText);

    // A workbook that cannot be written: the message names the chosen file.
    QTemporaryDir klasor;
    const QString secilen = klasor.filePath(QStringLiteral("yok/") + isaretli);
    setSaveFileAsker([&](QWidget *, const QString &) { return secilen; });
    QString gosterilen;
    Qt::TextFormat bicim = Qt::RichText;
    QTimer::singleShot(0, [&] {
        auto *acik = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(acik);
        gosterilen = acik->text();
        bicim = acik->textFormat();
        acik->accept();
    });
    Grid grid;
    QCOMPARE(saveGridAsExcel(nullptr, grid), QString());
    setSaveFileAsker({});
    QVERIFY2(gosterilen.contains(QStringLiteral("<img src=")), qPrintable(gosterilen));
    QCOMPARE(bicim, Qt::PlainText);
}

QTEST_MAIN(TestDuzMetin)
#include "tst_duzmetin.moc"
