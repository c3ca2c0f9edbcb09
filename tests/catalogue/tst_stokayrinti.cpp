// The stock line dialog and its openers: amounts recomputed as the quantity and
// price change, Enter in the quantity and price boxes, the picture from the web
// server (short answers dropped, late answers after closing ignored) and from
// the remote interface, and what the basket calls send. Keeps a screenshot of
// the dialog with a picture.

#include "app/mesajkutusu.h"
#include "catalogue/stokayrintidialog.h"
#include "catalogue/stokresmi.h"
#include "catalogue/stoksatiriacici.h"
#include "fakeanapencere.h"
#include "katalogfixture.h"
#include "recordingserver.h"
#include "server/baglan.h"
#include "server/resultcopy.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// A web server that answers every GET with the body it is given, optionally
// after a delay, and records the request lines.
class ResimSunucusu : public QObject
{
public:
    // The body sent back for every request.
    QByteArray govde;
    // How long to wait before answering, so answers can be made to arrive late.
    int gecikmeMs = 0;
    // The first line of each request received, in order.
    QStringList istekler;

    bool baslat()
    {
        // Connections are wired before listening, so none that arrive are missed.
        connect(&m_sunucu, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_sunucu.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { oku(s); });
            }
        });
        if (!m_sunucu.listen(QHostAddress::LocalHost))
            return false;
        // The dialogs fetch pictures from this server's port while it lives.
        setWebSunucuAdresi(QStringLiteral("http://127.0.0.1:%1/").arg(m_sunucu.serverPort()));
        return true;
    }
    // The address is cleared so later dialogs do not call a server that is gone.
    ~ResimSunucusu() override { setWebSunucuAdresi(QString()); }

private:
    void oku(QTcpSocket *s)
    {
        // Data may come in several pieces, so each socket's bytes are collected until a blank line
        // ends the headers.
        m_gelen[s] += s->readAll();
        if (!m_gelen[s].contains("\r\n\r\n"))
            return;
        istekler << QString::fromLatin1(m_gelen[s].left(m_gelen[s].indexOf("\r\n")));
        // The client may close and delete the socket during the delay; the QPointer then becomes
        // null and the answer is dropped.
        QPointer<QTcpSocket> soket(s);
        // Even with a delay of 0 the answer is sent later from the event loop, not inside
        // readyRead.
        QTimer::singleShot(gecikmeMs, this, [this, soket] {
            if (!soket)
                return;
            // The length header matches the body, and the connection is closed after each single
            // answer.
            soket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                         + QByteArray::number(govde.size()) + "\r\nConnection: close\r\n\r\n");
            soket->write(govde);
            soket->disconnectFromHost();
        });
    }

    QTcpServer m_sunucu;
    // Bytes collected per socket; entries are never removed.
    QHash<QTcpSocket *, QByteArray> m_gelen;
};

// Encodes bytes as a JSON array of ints for ResimVer5 answers; the uchar cast gives 0xFF as 255
// and not −1.
QJsonArray akisJson(const QByteArray &veri)
{
    QJsonArray a;
    for (char c : veri)
        a.append(int(uchar(c)));
    return a;
}

// A stock list dataset of the given rows, positioned nowhere.
DataSet stokVerisi(const QVector<katalog::Stok> &stoklar)
{
    DataSet d;
    // The rows are built into a packet by katalog::stokPaketi and loaded into the dataset by
    // assignDataPacket.
    assignDataPacket(katalog::stokPaketi(stoklar), d);
    return d;
}

// A larger picture for the screenshot: a brake disc drawn on white.
QByteArray ornekParcaResmi()
{
    QImage resim(480, 360, QImage::Format_RGB32);
    resim.fill(Qt::white);
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(150, 155, 165));
    p.setPen(QPen(QColor(80, 85, 95), 4));
    p.drawEllipse(QPointF(240, 180), 150, 150);
    p.setBrush(QColor(200, 204, 210));
    p.drawEllipse(QPointF(240, 180), 60, 60);
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i) {
        // Five holes at steps of 72° on a circle of radius 32 around the centre.
        const double a = i * 2 * M_PI / 5;
        p.drawEllipse(QPointF(240 + 32 * std::cos(a), 180 + 32 * std::sin(a)), 7, 7);
    }
    p.end();
    QByteArray veri;
    QBuffer tampon(&veri);
    tampon.open(QIODevice::WriteOnly);
    // Saved as JPEG at quality 85, which is the body the web server sends for the screenshot.
    resim.save(&tampon, "JPG", 85);
    return veri;
}

// Types text as key presses carrying only the character, so widgets react to the text and not to a
// key code; sendEvent is synchronous, so each handler has run when this returns.
void yaz(QWidget *kutu, const QString &metin)
{
    for (const QChar c : metin) {
        QKeyEvent bas(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(kutu, &bas);
        QKeyEvent birak(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(kutu, &birak);
    }
}

} // namespace

class TestStokAyrinti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void adetDegisinceTutarlar();
    void gosterilenAdetGidenAdettir_data();
    void gosterilenAdetGidenAdettir();
    void enterAdetteOnaylarFiyattaHicbirSey();
    void fiyatYazildikcaHesaplar();
    void okunamayanFiyatlaKapanmaz();
    void webResmi_data();
    void webResmi();
    void kapanincaGelenResimYoksayilir();
    void eklemeSatirFiyatiniGonderir_data();
    void eklemeSatirFiyatiniGonderir();
    void sepetSatiriDialogFiyatiniGonderir();
    void reddedilenEklemeSepetiYuklemez();
    void yeniStokResmiSunucudan();
    void sunucuMetniDuzYazi();
    void ekranGoruntusu();
};

void TestStokAyrinti::initTestCase()
{
    // A Turkish default locale makes the dialogs show amounts as 14,50 and read input with a comma
    // decimal, as the tests expect.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    setBaglanWait([](int) {});
    // The screenshot is saved into this folder.
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
}

// The hooks are reset after every test, so a callback that refers to one test's local variables is
// never called once those are gone.
void TestStokAyrinti::cleanup()
{
    Tstokayarinti::setYanitlayici({});
    setMesajKutusuResponder({});
    setResimHataGosterici({});
}

// With 100, 10 % + 5 % and 20 % VAT at quantity 1, the discount is 14.50 and the unit price with
// VAT is 102.60.
void TestStokAyrinti::adetDegisinceTutarlar()
{
    Tstokayarinti d;
    d.ind1 = 10;
    d.ind2 = 5;
    d.kdvoran = 20;
    d.setBirimFiyat(100);
    d.show();
    QCOMPARE(d.indtutar()->text(), QStringLiteral("14,50"));
    QCOMPARE(d.kdvdahiltutar()->text(), QStringLiteral("102,60"));
    QCOMPARE(d.geneltutar()->text(), QStringLiteral("102,60"));

    d.adet()->setFocus();
    // Selecting all first makes the typed 3 replace the 1.
    d.adet()->selectAll();
    yaz(d.adet(), QStringLiteral("3"));
    QCOMPARE(d.adet()->value(), 3);
    QCOMPARE(d.indtutar()->text(), QStringLiteral("43,50"));
    // The unit price with VAT stays 102,60 while the total triples to 307,80.
    QCOMPARE(d.kdvdahiltutar()->text(), QStringLiteral("102,60"));
    QCOMPARE(d.geneltutar()->text(), QStringLiteral("307,80"));

    // Setting the quantity in code updates the amounts in the same way: 2 gives a discount of 29
    // and a total of 205,20.
    d.setAdet(2);
    QCOMPARE(d.indtutar()->text(), QStringLiteral("29,00"));
    QCOMPARE(d.geneltutar()->text(), QStringLiteral("205,20"));
}

void TestStokAyrinti::gosterilenAdetGidenAdettir_data()
{
    QTest::addColumn<QString>("metin");      // the quantity box's text
    QTest::addColumn<QString>("genel");      // the total shown
    QTest::addColumn<double>("giden");       // the quantity sent; 0: refused
    QTest::addColumn<QString>("mesaj");      // the start of the refusal

    QTest::newRow("düz") << "3" << "307,80" << 3.0 << QString();
    // 1.000 is read as 1000, and 102.6 × 1000 = 102.600,00.
    QTest::newRow("binlik ayırıcı") << "1.000" << "102.600,00" << 1000.0 << QString();
    // A fraction is refused: the total stays 0,00, and confirming shows a message that starts
    // "Adet: ".
    QTest::newRow("ondalık") << "2,5" << "0,00" << 0.0 << "Adet: ";
    // Dots in the wrong places do not make a group separator, so "12.50" is refused as well.
    QTest::newRow("yanlış gruplama") << "12.50" << "0,00" << 0.0 << "Adet: ";
    // A basket line above the window's maximum is shown as it is, not cut, and
    // refused when confirmed unchanged.
    QTest::newRow("en çoktan fazla") << "50000" << "5.130.000,00" << 0.0
                                     << "Adet en çok 10.000 olabilir.";
}

void TestStokAyrinti::gosterilenAdetGidenAdettir()
{
    QFETCH(QString, metin);
    QFETCH(QString, genel);
    QFETCH(double, giden);
    QFETCH(QString, mesaj);
    QStringList mesajlar;
    // Each message is recorded and answered at once with SonucTamam, so no real box waits for a
    // click.
    setMesajKutusuResponder([&mesajlar](const MesajKutusuIstek &istek) {
        mesajlar << istek.metin;
        return int(SonucTamam);
    });
    Tstokayarinti d;
    d.ind1 = 10;
    d.ind2 = 5;
    d.kdvoran = 20;
    d.setBirimFiyat(100);
    d.setAdet(metin == QStringLiteral("50000") ? 50000 : 1);
    d.show();
    if (metin != QStringLiteral("50000"))
        d.adet()->findChild<QLineEdit *>()->setText(metin);
    QCOMPARE(d.adet()->cleanText(), metin);
    QCOMPARE(d.geneltutar()->text(), genel);
    // degerleriOku succeeds only when the quantity can be sent; otherwise exactly one message
    // explains why.
    QCOMPARE(d.degerleriOku(), giden > 0);
    if (giden > 0) {
        QCOMPARE(d.gonderilecekAdet(), giden);
        QVERIFY(mesajlar.isEmpty());
    } else {
        QCOMPARE(mesajlar.size(), 1);
        QVERIFY2(mesajlar.at(0).startsWith(mesaj), qPrintable(mesajlar.at(0)));
    }
}

void TestStokAyrinti::enterAdetteOnaylarFiyattaHicbirSey()
{
    Tstokayarinti d;
    d.setFiyatDuzenlenebilir(true);
    d.show();
    QTest::keyClick(d.birimfiyat(), Qt::Key_Return);
    QVERIFY(d.isVisible());
    // Enter in the price box neither closes the dialog nor sets a result.
    QCOMPARE(d.result(), 0);

    QTest::keyClick(d.adet(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));

    Tstokayarinti v;
    v.show();
    // The cancel button rejects the dialog.
    v.vazgecDugmesi()->click();
    QCOMPARE(v.result(), int(QDialog::Rejected));
}

void TestStokAyrinti::fiyatYazildikcaHesaplar()
{
    Tstokayarinti d;
    d.kdvoran = 10;
    d.setFiyatDuzenlenebilir(true);
    d.setBirimFiyat(12.345);
    d.show();
    // The box shows the price rounded to two decimals, while birimFiyat keeps 12.345.
    QCOMPARE(d.birimfiyat()->text(), QStringLiteral("12,35"));
    QCOMPARE(d.birimFiyat(), 12.345);   // the exact price stays until typed over

    d.birimfiyat()->setFocus();
    d.birimfiyat()->selectAll();
    // Typing 200 over the selected text gives 200 × 1.10 = 220,00 at quantity 1 with no discounts.
    yaz(d.birimfiyat(), QStringLiteral("200"));
    QCOMPARE(d.birimFiyat(), 200.0);
    QCOMPARE(d.kdvdahiltutar()->text(), QStringLiteral("220,00"));
    // Appending ",5" makes 200,5, and 200.5 × 1.1 = 220.55.
    yaz(d.birimfiyat(), QStringLiteral(",5"));
    QCOMPARE(d.birimFiyat(), 200.5);
    QCOMPARE(d.geneltutar()->text(), QStringLiteral("220,55"));
}

void TestStokAyrinti::okunamayanFiyatlaKapanmaz()
{
    // A salesperson's price "12.50" under Turkish settings is no number: Enter in
    // the quantity box says so, puts the focus back in the price and closes
    // nothing; written as "12,50" it is the price sent.
    QStringList mesajlar;
    setMesajKutusuResponder([&mesajlar](const MesajKutusuIstek &istek) {
        mesajlar << istek.metin;
        return int(SonucTamam);
    });
    Tstokayarinti d;
    d.setFiyatDuzenlenebilir(true);
    d.setBirimFiyat(100);
    d.show();
    // Waiting until the window is shown lets the focus move, which the focus check below depends
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.birimfiyat()->selectAll();
    yaz(d.birimfiyat(), QStringLiteral("12.50"));
    QTest::keyClick(d.adet(), Qt::Key_Return);
    QVERIFY(d.isVisible());
    QCOMPARE(mesajlar.size(), 1);
    QVERIFY2(mesajlar.first().contains(QStringLiteral("\"12.50\"")), qPrintable(mesajlar.first()));
    QCOMPARE(d.focusWidget(), d.birimfiyat());

    d.birimfiyat()->selectAll();
    yaz(d.birimfiyat(), QStringLiteral("12,50"));
    QTest::keyClick(d.adet(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.birimFiyat(), 12.5);
    // With the quantity untouched, 1 is the quantity sent.
    QCOMPARE(d.gonderilecekAdet(), 1.0);
}

// The rows mark a limit: an answer of 1199 bytes is dropped, one of 1200 bytes is shown.
void TestStokAyrinti::webResmi_data()
{
    QTest::addColumn<int>("boy");
    QTest::addColumn<bool>("gosterilir");
    QTest::newRow("1199 bytes") << 1199 << false;
    QTest::newRow("1200 bytes") << 1200 << true;
}

void TestStokAyrinti::webResmi()
{
    QFETCH(int, boy);
    QFETCH(bool, gosterilir);
    ResimSunucusu web;
    web.govde = katalog::jpegBoyunda(boy);
    QVERIFY(!web.govde.isEmpty());
    QVERIFY(web.baslat());

    Tstokayarinti d;
    // The spy is made before show, because showing the dialog starts the fetch.
    QSignalSpy degisti(&d, &Tstokayarinti::resimDegisti);
    // The stock number becomes the id in the request.
    d._stokno = 4711;
    d.show();
    QTRY_COMPARE(web.istekler.size(), 1);
    QCOMPARE(web.istekler.at(0), QStringLiteral("GET /resimgoster.ashx?id=4711 HTTP/1.1"));
    if (gosterilir) {
        // The signal may already have fired before the wait starts, so the count is checked first.
        QVERIFY(degisti.count() > 0 || degisti.wait(5000));
        QVERIFY(!d.resimYerTutucuMu());
        QCOMPARE(d.resim().size(), QSize(64, 48));
    } else {
        // After 700 ms without a signal the placeholder is still shown.
        QVERIFY(!degisti.wait(700));
        QVERIFY(d.resimYerTutucuMu());
    }
}

void TestStokAyrinti::kapanincaGelenResimYoksayilir()
{
    ResimSunucusu web;
    web.govde = katalog::jpegBoyunda(5000);
    // The answer is delayed by 300 ms, so it arrives after the dialog is deleted.
    web.gecikmeMs = 300;
    QVERIFY(web.baslat());
    {
        auto *d = new Tstokayarinti;
        d->_stokno = 9;
        d->show();
        QTRY_COMPARE(web.istekler.size(), 1);
        delete d;
    }
    // The answer arrives after the dialog is gone: nothing may touch it.
    QTest::qWait(800);
}

// Customer types 1 and 2 may edit the price; types 3 and 4 get a read-only price box.
void TestStokAyrinti::eklemeSatirFiyatiniGonderir_data()
{
    QTest::addColumn<int>("musteriTipi");
    QTest::addColumn<bool>("duzenlenebilir");
    QTest::newRow("salesperson 1") << 1 << true;
    QTest::newRow("salesperson 2") << 2 << true;
    QTest::newRow("dealer 3") << 3 << false;
    QTest::newRow("dealer 4") << 4 << false;
}

void TestStokAyrinti::eklemeSatirFiyatiniGonderir()
{
    QFETCH(int, musteriTipi);
    QFETCH(bool, duzenlenebilir);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("SepetEkle2"), QJsonArray{1});
    FakeAnaPencere ana(sunucu.port());
    ana.sbilgi().setMusteriTipi(musteriTipi);

    katalog::Stok st;
    st.stokno = 321;
    st.fiyat = 150.75;
    st.kdv = 20;
    st.ind1 = 12.5;
    st.ind2 = 3;
    DataSet stok = stokVerisi({st});

    bool okunur = true;
    QString gosterilenGenel;
    // While set, the openers hand each dialog to this callback and take its return value as the
    // dialog's result.
    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        okunur = d.birimfiyat()->isReadOnly();
        if (!okunur) {
            d.show();
            d.birimfiyat()->setFocus();
            d.birimfiyat()->selectAll();
            // A price is typed only when the box can be edited.
            yaz(d.birimfiyat(), QStringLiteral("99"));
        }
        d.setAdet(3);
        gosterilenGenel = d.geneltutar()->text();
        return int(QDialog::Accepted);
    });
    StokSatiriAc(ana, stok, 321);

    QCOMPARE(!okunur, duzenlenebilir);
    if (duzenlenebilir) {
        // 99 × 3 less 12.5 % and 3 %: 252.08 net, 84.03 a unit, 100.84 with VAT.
        QCOMPARE(gosterilenGenel, QStringLiteral("302,52"));
    }
    const auto ekle = sunucu.calls(QStringLiteral("SepetEkle2"));
    // Exactly one SepetEkle2 call is made.
    QCOMPARE(ekle.size(), 1);
    const QJsonArray p = ekle.at(0).parameters;
    QCOMPARE(p.at(1).toInt(), 12);                    // carino
    QCOMPARE(p.at(2).toInt(), 321);                   // stokno
    QCOMPARE(p.at(3).toString(), QStringLiteral("BK321"));
    QCOMPARE(p.at(4).toString(), QStringLiteral("FREN BALATASI ÖN 321"));
    QCOMPARE(p.at(5).toDouble(), 3.0);                // miktar
    QCOMPARE(p.at(6).toDouble(), 20.0);               // kdv
    QCOMPARE(p.at(7).toDouble(), 150.75);             // the row's FIYAT, not the typed 99
    QCOMPARE(p.at(8).toDouble(), 12.5);               // ind1
    QCOMPARE(p.at(9).toInt(), 7);                     // verenid
    QCOMPARE(p.at(10).toInt(), 0);                    // k
    QCOMPARE(p.at(11).toDouble(), 3.0);               // ind2
    // A SepetEkle2 result of 1 reloads the basket once.
    QCOMPARE(ana.sepetYuklemeSayisi, 1);
}

void TestStokAyrinti::sepetSatiriDialogFiyatiniGonderir()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("SepetGuncelle2"), QJsonArray{1});
    FakeAnaPencere ana(sunucu.port());
    ana.sbilgi().setMusteriTipi(2);
    katalog::sepetDoldur(ana.sepetVerisi(), {{40, 500, 2, 12.345}, {41, 501, 7, 80}});

    QString etiket;
    int gosterilenAdet = 0;
    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        etiket = d.indirimoran()->text();
        gosterilenAdet = d.adet()->value();
        return int(QDialog::Accepted);
    });
    SepetSatiriAc(ana, 41);
    // A basket line gets the plain discount label with the rate, and the quantity of the line.
    QCOMPARE(etiket, QStringLiteral("İndirim: %10+5"));
    QCOMPARE(gosterilenAdet, 7);
    // Untouched, the line's exact price goes back.
    SepetSatiriAc(ana, 40);

    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        d.show();
        d.birimfiyat()->setFocus();
        d.birimfiyat()->selectAll();
        yaz(d.birimfiyat(), QStringLiteral("300"));
        return int(QDialog::Accepted);
    });
    SepetSatiriAc(ana, 41);

    const auto g = sunucu.calls(QStringLiteral("SepetGuncelle2"));
    QCOMPARE(g.size(), 3);
    QCOMPARE(g.at(0).parameters.at(7).toDouble(), 80.0);
    QCOMPARE(g.at(1).parameters.at(7).toDouble(), 12.345);
    QCOMPARE(g.at(2).parameters.at(7).toDouble(), 300.0);
    // A basket line is sent with stock number 0.
    QCOMPARE(g.at(2).parameters.at(2).toInt(), 0);          // stokno
    QCOMPARE(g.at(2).parameters.at(3).toString(), QStringLiteral("ABC123"));
    QCOMPARE(g.at(2).parameters.at(4).toString(), QStringLiteral("FILTRE"));
    QCOMPARE(g.at(2).parameters.at(10).toInt(), 41);        // _sepetsirano
    QCOMPARE(g.at(2).parameters.at(11).toDouble(), 5.0);    // ind2 as the line had it
}

void TestStokAyrinti::reddedilenEklemeSepetiYuklemez()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    // A result of 0 marks the addition as refused.
    sunucu.setResult(QStringLiteral("SepetEkle2"), QJsonArray{0});
    FakeAnaPencere ana(sunucu.port());
    DataSet stok = stokVerisi(katalog::ornekStoklar(2));
    Tstokayarinti::setYanitlayici([](Tstokayarinti &) { return int(QDialog::Accepted); });
    StokSatiriAc(ana, stok, 1002);
    QCOMPARE(sunucu.calls(QStringLiteral("SepetEkle2")).size(), 1);
    // A refused addition does not reload the basket.
    QCOMPARE(ana.sepetYuklemeSayisi, 0);

    // A refused change of a basket line still shows the basket as the server has it.
    sunucu.setResult(QStringLiteral("SepetGuncelle2"), QJsonArray{0});
    katalog::sepetDoldur(ana.sepetVerisi(), {{40, 500, 2, 12.5}});
    SepetSatiriAc(ana, 40);
    QCOMPARE(sunucu.calls(QStringLiteral("SepetGuncelle2")).size(), 1);
    QCOMPARE(ana.sepetYuklemeSayisi, 1);

    // Cancel sends nothing.
    sunucu.clearCalls();
    Tstokayarinti::setYanitlayici([](Tstokayarinti &) { return int(QDialog::Rejected); });
    StokSatiriAc(ana, stok, 1002);
    SepetSatiriAc(ana, 40);
    QVERIFY(sunucu.calls().isEmpty());
    QCOMPARE(ana.sepetYuklemeSayisi, 1);
}

void TestStokAyrinti::yeniStokResmiSunucudan()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    const QByteArray jpeg = katalog::jpegBoyunda(3000);
    // The ResimVer5 answer holds the announced length and then the bytes as a JSON array.
    sunucu.setResult(QStringLiteral("ResimVer5"), QJsonArray{jpeg.size(), akisJson(jpeg)});
    ResimSunucusu web;
    web.govde = katalog::jpegBoyunda(3000);
    // The web server is started only to show that it is never asked here.
    QVERIFY(web.baslat());
    FakeAnaPencere ana(sunucu.port());
    DataSet yeniler = stokVerisi(katalog::ornekStoklar(2));

    bool resimli = false;
    QString etiket;
    QString indirim;
    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        resimli = !d.resimYerTutucuMu();
        etiket = d.indirimoran()->text();
        indirim = d.indtutar()->text();
        d.show();
        // The wait gives a web fetch time to start, if one were made.
        QTest::qWait(300);
        return int(QDialog::Rejected);
    });
    YeniStokSatiriAc(ana, yeniler, 1001);
    QVERIFY(resimli);
    QCOMPARE(etiket, QStringLiteral("İndirim:  % 10+5"));
    // The discount amount stays 0,00.
    QCOMPARE(indirim, QStringLiteral("0,00"));   // no discount rates in this dialog
    const auto resim = sunucu.calls(QStringLiteral("ResimVer5"));
    QCOMPARE(resim.size(), 1);
    // ResimVer5 is asked with the stock number.
    QCOMPARE(resim.at(0).parameters.at(0).toInt(), 1001);
    QVERIFY(web.istekler.isEmpty());   // the web server is not asked for stock 0

    // A stream shorter than announced shows nothing and no message.
    sunucu.setResult(QStringLiteral("ResimVer5"),
                     QJsonArray{jpeg.size() + 10, akisJson(jpeg)});
    QStringList hatalar;
    setResimHataGosterici([&](const QString &m) { hatalar << m; });
    DataSet kampstok = stokVerisi(katalog::ornekStoklar(2));
    // The callback set above is still installed, so resimli and etiket now describe this dialog.
    KampanyaliStokSatiriAc(ana, kampstok, 1002);
    QVERIFY(!resimli);
    QCOMPARE(etiket, QStringLiteral("Kampanyalı 10+5"));
    QVERIFY(hatalar.isEmpty());

    // A whole picture that cannot be decoded says why, in the same plain message.
    QByteArray bozuk = QByteArray("\xFF\xD8\xFF\x01", 4) + QByteArray(2000, 'x');
    sunucu.setResult(QStringLiteral("ResimVer5"), QJsonArray{bozuk.size(), akisJson(bozuk)});
    KampanyaliStokSatiriAc(ana, kampstok, 1002);
    QVERIFY(!resimli);
    QCOMPARE(hatalar.size(), 1);
    QVERIFY2(hatalar.at(0).startsWith(QStringLiteral("JpegError: ")), qPrintable(hatalar.at(0)));
    // The message is longer than the "JpegError: " prefix alone, so a reason follows it.
    QVERIFY(hatalar.at(0).size() > 12);
    hatalar.clear();

    // A server error is shown as a plain message with the error's kind.
    sunucu.setError(QStringLiteral("ResimVer5"), QStringLiteral("resim yok"));
    KampanyaliStokSatiriAc(ana, kampstok, 1002);
    // The error's text follows the prefix ServerError.
    QCOMPARE(hatalar, QStringList{QStringLiteral("ServerError: resim yok")});
}

void TestStokAyrinti::sunucuMetniDuzYazi()
{
    // Texts of the server are shown as they stand, never as markup.
    Tstokayarinti d;
    const QString isaretli = QStringLiteral("<b>A&amp;B</b>");
    d.basliklariYaz(isaretli, isaretli, isaretli, isaretli, isaretli);
    // Stock list with K 1 gives the campaign label, which ends with the text passed in.
    d.etiketleriYaz(indirimEtiketleri(SatirKaynagi::StokListesi, 1, isaretli));
    for (const char *ad : {"barkod", "adi", "finishkod", "marka", "model"}) {
        // Each heading label is looked up by its name.
        QLabel *l = d.baslikEtiketi(QLatin1String(ad));
        QCOMPARE(l->text(), isaretli);
        QCOMPARE(l->textFormat(), Qt::PlainText);
    }
    QVERIFY(d.indirimoran()->text().endsWith(isaretli));
    QCOMPARE(d.indirimoran()->textFormat(), Qt::PlainText);
}

void TestStokAyrinti::ekranGoruntusu()
{
    ResimSunucusu web;
    web.govde = ornekParcaResmi();
    QVERIFY(web.baslat());
    Tstokayarinti d;
    d.basliklariYaz(QStringLiteral("8690000123456"),
                    QStringLiteral("FREN DİSKİ ÖN HAVALI 280 MM"), QStringLiteral("FD-280"),
                    QStringLiteral("BREMBO"), QStringLiteral("FIAT DOBLO 1.3 MJT"));
    d.etiketleriYaz(indirimEtiketleri(SatirKaynagi::StokListesi, 0, QStringLiteral("10+5")));
    d.ind1 = 10;
    d.ind2 = 5;
    d.kdvoran = 20;
    d._stokno = 1001;
    d.setBirimFiyat(1234.5);
    d.setAdet(2);
    QSignalSpy degisti(&d, &Tstokayarinti::resimDegisti);
    d.show();
    // The screenshot waits for the picture from the web server.
    QVERIFY(degisti.wait(5000));
    // The short wait lets the new picture paint before grab.
    QTest::qWait(50);
    QVERIFY(d.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/stokayrinti-resimli.png")));
    // 1234.5 × 0.9 = 1111.05, × 0.95 = 1055.4975, which rounds to 1055.50; × 1.2 = 1266.60, and ×
    // 2 = 2533.20.
    QCOMPARE(d.geneltutar()->text(), QStringLiteral("2.533,20"));
}

// QTEST_MAIN runs the slots in a widget application, and the moc include provides this file's
// Q_OBJECT class.
QTEST_MAIN(TestStokAyrinti)
#include "tst_stokayrinti.moc"
