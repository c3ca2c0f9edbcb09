// Received PDF documents: saved only whole, opened by the desktop or by the
// client's own viewer when the desktop cannot open them.

#include "app/kabukac.h"
#include "app/pdfbelgesi.h"
#include "widgets/pdfgoruntuleyici.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvan;

namespace {

// Builds a two-page PDF in memory; end() finishes the painter, which completes the PDF before the
// buffer is read.
QByteArray ikiSayfalikPdf()
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter yazici(&tampon);
    QPainter boyaci(&yazici);
    boyaci.drawText(200, 200, QStringLiteral("Ödeme dekontu"));
    yazici.newPage();
    boyaci.drawText(200, 200, QStringLiteral("İkinci sayfa"));
    boyaci.end();
    return tampon.data();
}

// Returns the first visible top-level viewer, or nullptr when none is open.
PdfGoruntuleyici *acikGoruntuleyici()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *g = qobject_cast<PdfGoruntuleyici *>(w); g && g->isVisible())
            return g;
    }
    return nullptr;
}

} // namespace

class TestPdfBelgesi : public QObject
{
    Q_OBJECT
private slots:
    // Resets the desktop opener and deletes every viewer a test left behind, so the next lookup
    // finds only its own; qobject_cast yields null for other widgets, and deleting null does
    // nothing.
    void cleanup()
    {
        setKabukAcici({});
        for (QWidget *w : QApplication::topLevelWidgets())
            delete qobject_cast<PdfGoruntuleyici *>(w);
    }

    void kaydet_data()
    {
        // gelen is how many bytes arrived and boy the size announced; only an exact, non-zero
        // match is saved.
        QTest::addColumn<int>("gelen");
        QTest::addColumn<qint64>("boy");
        QTest::addColumn<bool>("yazildi");
        QTest::newRow("boyu tutan") << 2048 << qint64(2048) << true;
        QTest::newRow("eksik gelen") << 2047 << qint64(2048) << false;
        QTest::newRow("fazla gelen") << 2049 << qint64(2048) << false;
        QTest::newRow("boy sıfır") << 0 << qint64(0) << false;
    }
    void kaydet()
    {
        QFETCH(int, gelen);
        QFETCH(qint64, boy);
        QFETCH(bool, yazildi);
        QTemporaryDir klasor;
        const QString yol = klasor.filePath(QStringLiteral("sanalposodeme7.pdf"));
        {
            QFile eski(yol);
            QVERIFY(eski.open(QIODevice::WriteOnly));
            eski.write("eski belge");
        }
        const QByteArray veri(gelen, 'x');
        QCOMPARE(pdfBelgesiniKaydet(yol, veri, boy), yazildi);
        // The old file is gone either way; a new one holds exactly what arrived.
        QCOMPARE(QFile::exists(yol), yazildi);
        if (yazildi) {
            QFile yeni(yol);
            QVERIFY(yeni.open(QIODevice::ReadOnly));
            QCOMPARE(yeni.readAll(), veri);
        }
    }

    void masaustuAcarsaGoruntuleyiciAcilmaz()
    {
        QTemporaryDir klasor;
        const QString yol = klasor.filePath(QStringLiteral("rapor6.pdf"));
        const QByteArray pdf = ikiSayfalikPdf();
        QVERIFY(pdfBelgesiniKaydet(yol, pdf, pdf.size()));
        QList<QUrl> acilan;
        // The opener records each URL and reports success, so the client's own viewer must stay
        // closed.
        setKabukAcici([&acilan](const QUrl &u) {
            acilan << u;
            return true;
        });
        pdfBelgesiniAc(yol, nullptr);
        QCOMPARE(acilan, QList<QUrl>{QUrl::fromLocalFile(yol)});
        QVERIFY(!acikGoruntuleyici());
    }

    void masaustuAcamazsaKendiGoruntuleyicisi()
    {
        QTemporaryDir klasor;
        const QString yol = klasor.filePath(QStringLiteral("rapor6.pdf"));
        const QByteArray pdf = ikiSayfalikPdf();
        QVERIFY(pdfBelgesiniKaydet(yol, pdf, pdf.size()));
        // An opener that fails makes pdfBelgesiniAc show the built-in viewer, starting on page 0
        // of 2.
        setKabukAcici([](const QUrl &) { return false; });
        pdfBelgesiniAc(yol, nullptr);
        PdfGoruntuleyici *g = acikGoruntuleyici();
        QVERIFY(g);
        QCOMPARE(g->belge()->pageCount(), 2);
        QCOMPARE(g->sayfa(), 0);
        g->sayfayaGit(1);
        QCOMPARE(g->sayfa(), 1);
        g->sayfayaGit(5);   // beyond the last page stays on the last
        QCOMPARE(g->sayfa(), 1);
    }

    void dosyaYoksaHicbirSeyAcilmaz()
    {
        bool soruldu = false;
        // A missing file is caught before the opener is asked, and no viewer opens.
        setKabukAcici([&soruldu](const QUrl &) {
            soruldu = true;
            return false;
        });
        pdfBelgesiniAc(QStringLiteral("/nonexistent/rapor1.pdf"), nullptr);
        QVERIFY(!soruldu);
        QVERIFY(!acikGoruntuleyici());
    }

    void bozukBelgeGoruntuleyicideCokmez()
    {
        QTemporaryDir klasor;
        const QString yol = klasor.filePath(QStringLiteral("bozuk.pdf"));
        // Fourteen bytes with a PDF header but no body are saved because the size matches; the
        // viewer then opens with zero pages instead of failing.
        QVERIFY(pdfBelgesiniKaydet(yol, QByteArray("%PDF-1.4 kesik"), 14));
        setKabukAcici([](const QUrl &) { return false; });
        pdfBelgesiniAc(yol, nullptr);
        PdfGoruntuleyici *g = acikGoruntuleyici();
        QVERIFY(g);
        QCOMPARE(g->belge()->pageCount(), 0);
    }
};

QTEST_MAIN(TestPdfBelgesi)
#include "tst_pdfbelgesi.moc"
