// The account pages of the main window against the stand-in server, logged in as
// a demo dealer: each of the four tabs loads; an order sent from the basket
// appears under "Önceki Siparişler" and its detail window shows its lines and
// footer; the statement opens an invoice and a collection whose payment receipt
// is saved as a PDF. Pictures of the pages are kept in the artifacts folder.

#include "account/ayrintifatura.h"
#include "account/ayrintisiparis.h"
#include "account/ayrintitahsilat.h"
#include "account/bakiyelersayfasi.h"
#include "account/bakiyesiparisler.h"
#include "account/cariekstresayfasi.h"
#include "account/modalgosterim.h"
#include "account/oncekisiparislersayfasi.h"
#include "account/sanalpossayfasi.h"
#include "account/siparisaltpaneli.h"
#include "app/anapencere.h"
#include "app/ayardosyasi.h"
#include "app/documentsfolder.h"
#include "app/girisformu.h"
#include "app/kabukac.h"
#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "app/sayfayukleme.h"
#include "istemcikurulumu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/resultcopy.h"
#include "server/servermethods.h"
#include "standinprocess.h"
#include "widgets/badgetabwidget.h"
#include "widgets/buyukharfedit.h"
#include "widgets/grid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// Looks up the container of page s and returns the first child of type T that Qt's recursive
// findChild finds there, or null when the page holds none.
template<typename T>
T *sayfa(TForm1 &w, Sayfa s)
{
    return w.sayfaKabi(s)->findChild<T *>();
}

// Makes the artifacts folder first; QDir::mkpath also succeeds when the folder already exists. The
// save result is not checked, so a picture that cannot be written never fails the test.
void resimKaydet(QWidget *w, const QString &ad)
{
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    w->grab().save(QStringLiteral(ORVAN_ARTIFACTS "/") + ad);
}

// The first ID of a small table answer.
int ilkDeger(const TableReader *tablo, const QString &alan)
{
    // Copies the reader into a DataSet and reads row 0 of column alan, which need not be ID; the
    // order code also passes SIRANO. An empty answer gives 0 instead of failing.
    DataSet veri;
    copyReader(*tablo, veri);
    return veri.recordCount() ? int(veri.asInt(0, veri.fieldIndex(alan))) : 0;
}

// Waits up to 20 seconds only while the load still runs, so a load that ended before this call is
// judged by the signals already recorded. That is why every caller creates the spy before showing
// the page. It succeeds only when the last bitti emission carried false as its first argument.
bool yuklemeyiBekle(SayfaYukleme *yukleme, QSignalSpy &spy)
{
    if (yukleme->calisiyor() && !spy.wait(20000))
        return false;
    return !spy.isEmpty() && !spy.last().first().toBool();
}

} // namespace

class TstHesapStandin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hesapSayfalari();

private:
    // Started in initTestCase and stopped in cleanupTestCase; its port is handed to the client
    // through the environment.
    StandinProcess m_standin;
    // Holds the settings folder, the documents folder and a fake sys tree. QTemporaryDir deletes
    // it when the test object is destroyed.
    QTemporaryDir m_dizin;
    // Text of every message box shown; the test fails at its end unless this stays empty.
    QStringList m_mesajlar;
    // Every general error report is collected here and must also stay empty.
    QStringList m_hatalar;
};

void TstHesapStandin::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    // start returns an error text; an empty text means the server is running.
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    qputenv("ORVAN_APP_SERVER_HOST", "127.0.0.1");
    qputenv("ORVAN_APP_SERVER_PORT", QByteArray::number(m_standin.port()));
    // The Turkish locale uses a comma as the decimal separator, which the "0,00" and "00,00"
    // comparisons rely on.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    // This computer's disk serial is the demo dealer's bound computer ID.
    setAyarKlasoruOverride(m_dizin.filePath(QStringLiteral("ayar")));
    setBelgelerKlasoruOverride(m_dizin.filePath(QStringLiteral("Belgeler")));
    // The serial file is created under the fake sys root so that machine identity reads it from
    // there and not from the real disk.
    QDir(m_dizin.path()).mkpath(QStringLiteral("sys/block/vda"));
    QDir(m_dizin.path()).mkpath(QStringLiteral("Belgeler"));
    QFile seri(m_dizin.filePath(QStringLiteral("sys/block/vda/serial")));
    QVERIFY(seri.open(QIODevice::WriteOnly));
    seri.write("DEMO-BAYI0\n");
    seri.close();
    MachineSources kaynaklar;
    kaynaklar.sysRoot = m_dizin.filePath(QStringLiteral("sys"));
    setMachineSources(kaynaklar);

    // The connection wait hook is replaced by a lambda that does nothing.
    setBaglanWait([](int) {});
    // Each message box is recorded and answered at once with SonucTamam, so nothing waits for a
    // user.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
    setGeneralErrorReport([this](const QString &t) { m_hatalar << t; });
    // Requests to open a URL in the shell report success without opening anything.
    setKabukAcici([](const QUrl &) { return true; });
}

void TstHesapStandin::cleanupTestCase()
{
    // The modal hooks set in hesapSayfalari capture its locals by reference. A failed check
    // returns early, before the reset at its end, so the hook is cleared here as well.
    setModalGosterici({});
    setKabukAcici({});
    resetMachineSources();
    m_standin.stop();
}

void TstHesapStandin::hesapSayfalari()
{
    // The login window is answered as a dealer would; the opening advertisements
    // are closed as they come.
    QTimer cevaplayici;
    // Every 20 ms the active modal widget is checked: the login form is filled and confirmed, and
    // any other dialog is rejected. The timer runs during FormCreate, so windows opened at
    // start-up are answered from the event loop.
    cevaplayici.setInterval(20);
    connect(&cevaplayici, &QTimer::timeout, this, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *g = qobject_cast<Tgirisform *>(modal)) {
            g->adi->setText(QStringLiteral("BAYI0"));
            g->sifre->setText(QStringLiteral("1234"));
            g->Button1->click();
        } else if (auto *d = qobject_cast<QDialog *>(modal)) {
            d->reject();
        }
    });
    cevaplayici.start();

    TForm1 w;
    sayfalariBagla(w);
    // The spy exists before FormCreate so the single baslangicYenilendi emission is not missed;
    // the test waits up to 20 s for it.
    QSignalSpy baslangic(&w, &TForm1::baslangicYenilendi);
    QVERIFY(w.FormCreate());
    w.resize(1400, 900);
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(baslangic.count(), 1, 20000);
    // Leaves 300 ms for late dialogs to be closed before the answering timer stops.
    QTest::qWait(300);
    cevaplayici.stop();
    const int carino = w.sbilgi().CARINO();
    QVERIFY(carino > 0);

    // An order sent from the basket: two stocks, selected, then saved.
    const QString not_ = QStringLiteral("Hesap sınaması: acele değil");
    {
        // Connects first; kapatici lives only in this block, so whatever it does on destruction
        // happens before any page is opened.
        QVERIFY(Baglan(w.bagc(), false));
        BaglantiKapatici kapatici(w.bagc());
        TServerMethods1Client proxy(w.bagc());
        // Emptying the basket first makes the count of exactly 2 at the SepetVer2 check hold even
        // if earlier runs left lines behind.
        proxy.SepetHepsiniSil(w.sbilgi().kopyasi());
        DataSet stoklar;
        assignDataPacket(proxy.YenilerVer2(carino), stoklar);
        QVERIFY(stoklar.recordCount() >= 2);
        const int stokNo = stoklar.fieldIndex(QStringLiteral("STOK_STOKNO"));
        // Uses the first two stocks; k + 2 gives the two lines different values, 2 and 3.
        for (int k = 0; k < 2; ++k) {
            const int no = int(stoklar.asInt(k, stokNo));
            proxy.SepetEkle2(w.sbilgi().kopyasi(), carino, no,
                             stoklar.asString(k, stoklar.fieldIndex(QStringLiteral("BARKOD"))),
                             stoklar.asString(k, stoklar.fieldIndex(QStringLiteral("ADI"))),
                             k + 2, 18, 100, 0, w.sbilgi().Sirano(), 0, 0, 0, 0);
        }
        DataSet sepet;
        assignDataPacket(proxy.SepetVer2(carino), sepet);
        QCOMPARE(sepet.recordCount(), 2);
        const int sirano = sepet.fieldIndex(QStringLiteral("SIRANO"));
        // Each basket line is marked with 1 through its own SIRANO.
        for (int k = 0; k < 2; ++k)
            proxy.SepetSecimGuncelle(int(sepet.asInt(k, sirano)), 1);
        const int teslim = ilkDeger(proxy.TeslimVer(), QStringLiteral("ID"));
        const int kargo = ilkDeger(proxy.KargoVer(), QStringLiteral("ID"));
        // The company depends on the cargo ID read just before it; any empty table yields 0 for
        // that argument.
        const int firma = ilkDeger(proxy.KargolarVer(kargo), QStringLiteral("SIRANO"));
        QVERIFY(proxy.SiparisKaydet(w.sbilgi().kopyasi(), carino, teslim, kargo, not_,
                                    w.sbilgi().Sirano(), firma));
    }

    // "Önceki Siparişler": the newest order is there; its detail shows its lines.
    auto *onceki = sayfa<OncekiSiparislerSayfasi>(w, Sayfa::OncekiSiparisler);
    QVERIFY(onceki);
    // The spy is made before sayfaGoster so a load that finishes at once is still recorded.
    QSignalSpy oncekiBitti(onceki->yukleme(), &SayfaYukleme::bitti);
    w.sayfaGoster(Sayfa::OncekiSiparisler);
    QVERIFY(yuklemeyiBekle(onceki->yukleme(), oncekiBitti));
    DataSet &liste = onceki->ONCEKILER();
    QVERIFY(liste.recordCount() > 1);
    // The newest order is the one with the largest IDNO, whatever the list's row order.
    int enYeni = 0;
    int enYeniSatir = -1;
    for (int r = 0; r < liste.recordCount(); ++r) {
        const int idno = int(liste.asInt(r, liste.fieldIndex(QStringLiteral("IDNO"))));
        if (idno > enYeni) {
            enYeni = idno;
            enYeniSatir = r;
        }
    }
    resimKaydet(&w, QStringLiteral("account_onceki_siparisler.png"));
    QVERIFY(onceki->grid()->setFocusedRecord(enYeniSatir));
    int detaySatiri = -1;
    QString sizin;
    QString genel;
    // The detail window is shown, photographed and read, then hidden, and the hook returns 0.
    // Because the window is never run modally, S1Click returns without blocking.
    setModalGosterici([&](QDialog &d) {
        if (auto *p = qobject_cast<Tayrinti_siparis *>(&d)) {
            p->show();
            QTest::qWait(100);
            resimKaydet(p, QStringLiteral("account_siparis_ayrintisi.png"));
            detaySatiri = p->cxGrid2()->model()->rowCount();
            sizin = p->alt()->_sizin->toPlainText();
            genel = p->alt()->geneltoplaml->text();
            p->hide();
        }
        return 0;
    });
    onceki->S1Click();
    QCOMPARE(detaySatiri, 2);
    QCOMPARE(sizin, not_);
    QVERIFY2(genel != QStringLiteral("00,00"), qPrintable(genel));

    // "Cari Ekstre": the running balance, an invoice and a paid collection.
    auto *ekstre = sayfa<CariEkstreSayfasi>(w, Sayfa::CariEkstre);
    QSignalSpy ekstreBitti(ekstre->yukleme(), &SayfaYukleme::bitti);
    w.sayfaGoster(Sayfa::CariEkstre);
    QVERIFY(yuklemeyiBekle(ekstre->yukleme(), ekstreBitti));
    DataSet &hareketler = ekstre->EKSTRE();
    QVERIFY(hareketler.recordCount() > 2);
    // The first statement row must have B, A or a single space in its D column.
    const QString d = hareketler.asString(0, hareketler.fieldIndex(QStringLiteral("D")));
    QVERIFY2(d == QStringLiteral("B") || d == QStringLiteral("A") || d == QStringLiteral(" "),
             qPrintable(d));
    resimKaydet(&w, QStringLiteral("account_cari_ekstre.png"));

    int faturaSatiri = -1;
    QString faturaGenel;
    QString pdfYolu;
    // The invoice branch reads the row count and the total. The collection branch clicks belgeyaz
    // only when it is visible and only once, then records the receipt path built from the window's
    // sirano.
    setModalGosterici([&](QDialog &pencere) {
        if (auto *f = qobject_cast<Tayrinti_fatura *>(&pencere)) {
            faturaSatiri = f->cxGrid2()->model()->rowCount();
            faturaGenel = f->geneltoplaml->text();
        } else if (auto *t = qobject_cast<Tayrinti_tahsilat *>(&pencere)) {
            if (!t->belgeyaz()->isHidden() && pdfYolu.isEmpty()) {
                t->belgeyaz()->click();
                pdfYolu = sanalPosBelgeYolu(t->sirano);
            }
        }
        return 0;
    });
    const int tur = hareketler.fieldIndex(QStringLiteral("TURADI"));
    // The loop ends when both kinds are found and skips rows of a kind already found. For example,
    // if row 0 is an invoice it is opened once, later invoice rows are passed over, and other rows
    // are opened until one yields a receipt.
    for (int r = 0; r < hareketler.recordCount() && (faturaSatiri < 0 || pdfYolu.isEmpty());
         ++r) {
        const QString ad = hareketler.asString(r, tur);
        const bool fatura = ad.contains(QStringLiteral("Fatura"));
        if ((fatura && faturaSatiri >= 0) || (!fatura && !pdfYolu.isEmpty()))
            continue;
        QVERIFY(ekstre->grid()->setFocusedRecord(r));
        ekstre->H1Click();
    }
    QVERIFY(faturaSatiri > 0);
    QVERIFY(faturaGenel != QStringLiteral("0,00"));
    QVERIFY2(!pdfYolu.isEmpty(), "no collection paid through the virtual POS");
    QFile pdf(pdfYolu);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A written receipt must start with the five PDF header bytes.
    QVERIFY(pdf.read(5) == "%PDF-");

    // "Bakiyeler": a window of the open lines, made for the visit.
    w.sayfaGoster(Sayfa::Bakiyeler);
    auto *bakiyeler = sayfa<BakiyelerSayfasi>(w, Sayfa::Bakiyeler);
    // The open-lines window exists only while the Bakiyeler page is shown; after switching to the
    // stock list it must be gone.
    QVERIFY(bakiyeler->benimbakiyesiparisler());
    QVERIFY(bakiyeler->benimbakiyesiparisler()->bakiyesepet.recordCount() > 0);
    QTest::qWait(100);
    resimKaydet(&w, QStringLiteral("account_bakiyeler.png"));
    w.sayfaGoster(Sayfa::StokListesi);
    QVERIFY(!bakiyeler->benimbakiyesiparisler());

    // "Sanal Pos": the balance from the server goes into the page's address.
    auto *pos = sayfa<SanalPosSayfasi>(w, Sayfa::SanalPos);
    QString istenen;
    // Set before the page is shown, so the address is captured here instead of being opened.
    pos->gomuluAc = [&istenen](const QString &a) { istenen = a; };
    w.sayfaGoster(Sayfa::SanalPos);
    const QString adres = pos->sonAdres();
    QVERIFY2(adres.contains(QStringLiteral("velankart.html?carino=") + QString::number(carino)
                            + QStringLiteral("&sube=MERKEZ&firmasi=") + w.sbilgi().CariAdi()
                            + QStringLiteral("&bakiye=")),
             qPrintable(adres));
    QVERIFY(!adres.endsWith(QStringLiteral("&bakiye=")));
    // The captured text is percent-encoded; decoded, it must equal the address the page built.
    QCOMPARE(QUrl::fromPercentEncoding(istenen.toUtf8()), adres);

    // Any message box or error report raised during the whole run fails the test here.
    QVERIFY2(m_hatalar.isEmpty(), qPrintable(m_hatalar.join('|')));
    QVERIFY2(m_mesajlar.isEmpty(), qPrintable(m_mesajlar.join('|')));
    setModalGosterici({});
}

// QTEST_MAIN creates the application object and runs the slots in declaration order.
QTEST_MAIN(TstHesapStandin)
#include "tst_hesap_standin.moc"
