// The open-order balances window against a recording fake server: the three
// changes send exactly their arguments and reload; "Hayır", "Vazgeç" and no
// focused line send nothing; the totals, the footer of the focused line, the
// column rules of the three ways in, the customer chosen by a salesperson, and
// the "Bakiyeler" tab that makes a new window on every visit.

#include "account/bakiyedegistir.h"
#include "account/bakiyelersayfasi.h"
#include "account/bakiyesiparisler.h"
#include "account/fiyatdegistir.h"
#include "account/hesapcagrilari.h"
#include "account/modalgosterim.h"
#include "account/siparisaltpaneli.h"
#include "app/mesajkutusu.h"
#include "fakeanapencere.h"
#include "hesapfixture.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "typetext.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

// Each private slot is one test. QtTest runs initTestCase once, and init before and cleanup after
// each test. Message boxes, modal dialogs and error reports are routed through hooks, so no window
// waits for a user.
class TstBakiyeSiparisler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void degisiklikArgumanlari_data();
    void degisiklikArgumanlari();
    void vazgecilinceGonderilmez_data();
    void vazgecilinceGonderilmez();
    void odakYokkenSormaz();
    void toplamlarVeOdaktakiDip();
    void bozukCevapSifirGostermez_data();
    void bozukCevapSifirGostermez();
    void dipGelmezseTemizlenir();
    void bakiyePenceresiMetinleri_data();
    void bakiyePenceresiMetinleri();
    void fiyatOnizlemesiYazarken();
    void okunamayanDegerGonderilmez_data();
    void okunamayanDegerGonderilmez();
    void kolonKurallari_data();
    void kolonKurallari();
    void secilenCariIcin();
    void sekmeHerZiyaretteYeniden();

private:
    // Binds a window to the fake main window's connection and session and applies the column rules
    // for the given way in and the session's customer type. It then loads the list, so the first
    // line is focused and its footer fetched before the test acts.
    std::unique_ptr<Tbakiyesiparisler> pencere(FakeAnaPencere &ana, BakiyeAcilisi acilis);

    // Started once and shared by every test; init resets its recorded calls and its default
    // answers.
    RecordingServer m_sunucu;
    // Every message-box text the responder saw, in order, questions included.
    QStringList m_mesajlar;
    // The answer given to question boxes; any other box type answers SonucTamam.
    int m_cevap = SonucEvet;
    // Error reports. cleanup fails the test while any remain, so a test that expects one clears
    // the list after checking it.
    QStringList m_hatalar;
};

void TstBakiyeSiparisler::initTestCase()
{
    // Turkish locale: the comma is the decimal sign and the dot groups thousands. The number texts
    // and the parse checks below depend on this.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QVERIFY(m_sunucu.start());
    setBaglanWait([](int) {});
    // Questions get m_cevap as it is at the time of the call, so a test can set it after its
    // window exists.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return istek.tip == MesajTipi::Soru ? m_cevap : int(SonucTamam);
    });
    setGeneralErrorReport([this](const QString &t) { m_hatalar << t; });
}

void TstBakiyeSiparisler::init()
{
    m_sunucu.clearCalls();
    // Default answers: two open lines, footers naming their order, and 1 for each of the three
    // change calls.
    m_sunucu.setResult(QStringLiteral("BakiyelerVer2"),
                       QJsonArray{acikSatirTablosu(ikiAcikSatir())});
    dipleriYanitla(m_sunucu);
    for (const char *m : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"})
        m_sunucu.setResult(QString::fromLatin1(m), QJsonArray{1});
    m_mesajlar.clear();
    m_hatalar.clear();
    m_cevap = SonucEvet;
}

void TstBakiyeSiparisler::cleanup()
{
    // Clears the dialog hook, so a lambda holding references to a finished test's locals is never
    // called again.
    setModalGosterici({});
    QVERIFY2(m_hatalar.isEmpty(), qPrintable(m_hatalar.join('|')));
}

std::unique_ptr<Tbakiyesiparisler> TstBakiyeSiparisler::pencere(FakeAnaPencere &ana,
                                                                BakiyeAcilisi acilis)
{
    auto p = std::make_unique<Tbakiyesiparisler>();
    p->bagim = &ana.bagc();
    p->bilgi = &ana.sbilgi();
    p->kolonKurallariniUygula(acilis, ana.sbilgi().MusteriTipi());
    p->BakiyeAlalim();
    return p;
}

void TstBakiyeSiparisler::degisiklikArgumanlari_data()
{
    QTest::addColumn<QString>("islem");
    QTest::addColumn<QString>("yontem");
    QTest::addColumn<QJsonArray>("argumanlar");   // after the session record
    QTest::addColumn<QString>("onay");

    // Delete sends the focused first line as it stands: stokno 501, sirano 7, stokhar 9001,
    // quantity 4, remaining 3 and its barcode.
    QTest::newRow("Bakiyeyi Sil") << "B1" << "BakiyeDuzenle"
                                  << QJsonArray{501, 7, 9001, 4.0, 3.0, "869001"} << "";
    // The change dialog's box is set to 5, and that value goes as both the quantity and the
    // remaining amount.
    QTest::newRow("Bakiye Değiştir") << "B2" << "BakiyeDegistir"
                                     << QJsonArray{501, 7, 9001, 5.0, 5.0, "869001"}
                                     << "Bakiye Değiştirildi !";
    // The rate typed above 100 is sent as 100; stokno goes as 0.
    QTest::newRow("Fiyat Değiştir") << "F1" << "BakiyeFiyatDegistir"
                                    << QJsonArray{0, 7, 9001, 4.0, 4.0, "869001", 250.5, 100.0}
                                    << "Fiyat Değiştirildi !";
}

void TstBakiyeSiparisler::degisiklikArgumanlari()
{
    QFETCH(QString, islem);
    QFETCH(QString, yontem);
    QFETCH(QJsonArray, argumanlar);
    QFETCH(QString, onay);

    FakeAnaPencere ana(m_sunucu.port());
    // Type 2 on the tab page shows F1 (see kolonKurallari), so all three changes can be reached.
    ana.sbilgi().setMusteriTipi(2);
    auto p = pencere(ana, BakiyeAcilisi::SekmeSayfasi);
    // Loading focuses the first line, 301, whose values the expected arguments carry.
    QCOMPARE(p->cxGrid2()->focusedRecord(), 0);

    QString bilgiKutusu;
    // Fills whichever dialog the change opens. A QMessageBox here is the price change's
    // confirmation, which arrives as a dialog and not through the message-box responder.
    setModalGosterici([&bilgiKutusu](QDialog &d) {
        if (auto *b = qobject_cast<Tbakiyedegistir *>(&d)) {
            b->adet->setValue(5);
            // Enter in the new balance box closes the dialog with OK.
            QTest::keyClick(b->adet, Qt::Key_Return);
            return d.result();
        }
        if (auto *f = qobject_cast<Tfiyatdegistir *>(&d)) {
            f->_fiyat->setText(QStringLiteral("250,50"));
            f->_iskonto->setText(QStringLiteral("150"));
            return int(QDialog::Accepted);
        }
        if (auto *m = qobject_cast<QMessageBox *>(&d))
            bilgiKutusu = m->windowTitle() + '|' + m->text();
        return int(QDialog::Accepted);
    });
    // Clearing here leaves only the change call and its reload to count.
    m_sunucu.clearCalls();
    if (islem == QLatin1String("B1"))
        p->B1Click();
    else if (islem == QLatin1String("B2"))
        p->B2Click();
    else
        p->F1Click();

    const QVector<RecordedCall> cagrilar = m_sunucu.calls(yontem);
    QCOMPARE(cagrilar.size(), 1);
    QJsonArray gonderilen = cagrilar.first().parameters;
    // The session record goes first; FCARINO 12 is the fake main window's customer.
    const QJsonObject k = gonderilen.takeAt(0).toObject();
    QCOMPARE(k.value("fields").toObject().value("FCARINO").toInt(), 12);
    QCOMPARE(gonderilen, argumanlar);
    // The whole list is loaded again after the change.
    QCOMPARE(m_sunucu.calls(QStringLiteral("BakiyelerVer2")).size(), 1);
    if (islem == QLatin1String("F1")) {
        QCOMPARE(bilgiKutusu, QStringLiteral("Bilgi|") + onay);
        QCOMPARE(m_mesajlar.size(), 0);
    } else {
        // For delete and change, the first recorded text is the question answered yes; after it
        // only the confirmation, if there is one, may appear.
        const QStringList beklenen = onay.isEmpty() ? QStringList() : QStringList{onay};
        QCOMPARE(m_mesajlar.mid(1), beklenen);
    }
}

void TstBakiyeSiparisler::vazgecilinceGonderilmez_data()
{
    QTest::addColumn<QString>("islem");
    QTest::newRow("Sil: Hayır") << "B1";
    QTest::newRow("Değiştir: Hayır") << "B2";
    QTest::newRow("Değiştir: Vazgeç") << "B2-vazgec";
    QTest::newRow("Fiyat: Vazgeç") << "F1";
}

void TstBakiyeSiparisler::vazgecilinceGonderilmez()
{
    QFETCH(QString, islem);
    FakeAnaPencere ana(m_sunucu.port());
    auto p = pencere(ana, BakiyeAcilisi::Bakiyeleriniz);
    // B2-vazgec answers the question yes and then rejects the dialog; every other row answers no.
    m_cevap = islem == QLatin1String("B2-vazgec") ? SonucEvet : SonucHayir;
    int pencereler = 0;
    setModalGosterici([&pencereler](QDialog &) {
        ++pencereler;
        return int(QDialog::Rejected);
    });
    m_sunucu.clearCalls();
    if (islem == QLatin1String("B1"))
        p->B1Click();
    else if (islem.startsWith(QLatin1String("B2")))
        p->B2Click();
    else
        p->F1Click();
    QCOMPARE(m_sunucu.calls().size(), 0);
    // A no to the question stops before any dialog opens; a rejected change or price dialog counts
    // as exactly one.
    QCOMPARE(pencereler, islem == QLatin1String("B2") || islem == QLatin1String("B1") ? 0 : 1);
}

void TstBakiyeSiparisler::odakYokkenSormaz()
{
    // An empty table leaves no line focused.
    m_sunucu.setResult(QStringLiteral("BakiyelerVer2"), QJsonArray{acikSatirTablosu({})});
    FakeAnaPencere ana(m_sunucu.port());
    ana.sbilgi().setMusteriTipi(2);
    auto p = pencere(ana, BakiyeAcilisi::SekmeSayfasi);
    QCOMPARE(p->cxGrid2()->focusedRecord(), -1);
    int pencereler = 0;
    // The comma operator counts the dialog and returns 0.
    setModalGosterici([&pencereler](QDialog &) { return ++pencereler, 0; });
    m_sunucu.clearCalls();
    p->B1Click();
    p->B2Click();
    p->F1Click();
    QVERIFY(m_mesajlar.isEmpty());
    QCOMPARE(pencereler, 0);
    QCOMPARE(m_sunucu.calls().size(), 0);
    // Empty list: zero totals, the grand total with two integer digits.
    QCOMPARE(p->alt()->aratoplaml->text(), QStringLiteral("0,00"));
    // A zero grand total is padded to two integer digits, while the subtotal is not.
    QCOMPARE(p->alt()->geneltoplaml->text(), QStringLiteral("00,00"));
}

void TstBakiyeSiparisler::toplamlarVeOdaktakiDip()
{
    dipleriYanitla(m_sunucu, QStringLiteral("Satıcının notu"));
    FakeAnaPencere ana(m_sunucu.port());
    auto p = pencere(ana, BakiyeAcilisi::Bakiyeleriniz);
    SiparisAltPaneli *alt = p->alt();
    // From the two lines: amounts 100 + 50 = 150, discounts 10 + 5 = 15, net 135, tax 24,30 (18 %
    // of 135), grand total 159,30.
    QCOMPARE(alt->aratoplaml->text(), QStringLiteral("150,00"));
    QCOMPARE(alt->indiriml->text(), QStringLiteral("15,00"));
    QCOMPARE(alt->nettutarl->text(), QStringLiteral("135,00"));
    QCOMPARE(alt->vergil->text(), QStringLiteral("24,30"));
    QCOMPARE(alt->geneltoplaml->text(), QStringLiteral("159,30"));

    // The first line's order; the order key alone (carino 0) names the footer,
    // and this window leaves the salesperson's note out.
    QVector<RecordedCall> dipler = m_sunucu.calls(QStringLiteral("SiparisAytintisiDip"));
    QCOMPARE(dipler.size(), 1);
    QCOMPARE(dipler.first().parameters, (QJsonArray{0, 301}));
    QCOMPARE(alt->_sipdurun->text(), QStringLiteral("Durum 301"));
    QCOMPARE(alt->_kargo->text(), QStringLiteral("A&B KARGO"));
    QCOMPARE(alt->_bizim->toPlainText(), QStringLiteral("Not 301"));

    // The second footer call is already recorded right after the focus moves.
    QVERIFY(p->cxGrid2()->setFocusedRecord(1));
    dipler = m_sunucu.calls(QStringLiteral("SiparisAytintisiDip"));
    QCOMPARE(dipler.size(), 2);
    QCOMPARE(dipler.last().parameters, (QJsonArray{0, 302}));
    QCOMPARE(alt->_veren->text(), QStringLiteral("Veren 302"));
    QCOMPARE(alt->_sizin->toPlainText(), QStringLiteral("Mesaj 302"));
}

void TstBakiyeSiparisler::bozukCevapSifirGostermez_data()
{
    QTest::addColumn<QString>("eksik");
    QTest::addColumn<bool>("bos");   // the field is there, one line's value is null
    QTest::newRow("TUTAR yok") << "TUTAR" << false;
    QTest::newRow("INDIRIMTUTAR yok") << "INDIRIMTUTAR" << false;
    QTest::newRow("TUTAR boş") << "TUTAR" << true;
}

void TstBakiyeSiparisler::bozukCevapSifirGostermez()
{
    // Lines without an amount or a discount are a malformed answer: reported as
    // every malformed answer is, never added up as 0; the list shown stays.
    QFETCH(QString, eksik);
    QFETCH(bool, bos);
    FakeAnaPencere ana(m_sunucu.port());
    auto p = pencere(ana, BakiyeAcilisi::Bakiyeleriniz);
    QCOMPARE(p->alt()->aratoplaml->text(), QStringLiteral("150,00"));

    // A three-column table. Either one column is dropped from both lines, or the second line's
    // value is nulled.
    QStringList alanlar{"IDNO", "TUTAR", "INDIRIMTUTAR"};
    QJsonArray satir2{302, 50.0, 5.0};
    if (bos)
        satir2[alanlar.indexOf(eksik)] = QJsonValue();
    else
        alanlar.removeAll(eksik);
    QVector<QJsonArray> satirlar{QJsonArray{303, 70.0, 7.0}, satir2};
    if (!bos) {
        for (QJsonArray &s : satirlar)
            s.removeAt(1 + (eksik == QLatin1String("INDIRIMTUTAR")));
    }
    m_sunucu.setResult(QStringLiteral("BakiyelerVer2"),
                       QJsonArray{RecordingServer::table(
                           alanlar, QVector<int>(alanlar.size(), 7), satirlar)});
    // The reload must return false and make exactly one report naming the missing field. The rows
    // and the totals from the earlier load stay.
    QVERIFY(!hataRaporuyla([&] { p->BakiyeAlalim(); }));
    QCOMPARE(m_hatalar.size(), 1);
    QVERIFY2(m_hatalar.first().startsWith(QStringLiteral("Sunucu cevabı beklenen biçimde değil")),
             qPrintable(m_hatalar.first()));
    QVERIFY(m_hatalar.first().contains(eksik));
    QCOMPARE(p->bakiyesepet.recordCount(), 2);
    QCOMPARE(p->alt()->aratoplaml->text(), QStringLiteral("150,00"));
    m_hatalar.clear();
}

void TstBakiyeSiparisler::dipGelmezseTemizlenir()
{
    // The second line's order has no footer on the server: the first line's
    // footer does not stay on screen under it.
    m_sunucu.setHandler(QStringLiteral("SiparisAytintisiDip"), [](const QJsonArray &p) {
        const int idno = p.at(1).toInt();
        // Every order except 301 gets a null footer.
        return idno == 301 ? QJsonArray{siparisDibi(idno)} : QJsonArray{QJsonValue()};
    });
    FakeAnaPencere ana(m_sunucu.port());
    auto p = pencere(ana, BakiyeAcilisi::Bakiyeleriniz);
    SiparisAltPaneli *alt = p->alt();
    QCOMPARE(alt->_veren->text(), QStringLiteral("Veren 301"));
    QVERIFY(p->cxGrid2()->setFocusedRecord(1));
    QCOMPARE(m_sunucu.calls(QStringLiteral("SiparisAytintisiDip")).size(), 2);
    // After the refocus, the labels and the note are empty instead of still showing the first
    // order's footer.
    for (QLabel *etiket : {alt->_sipdurun, alt->_veren, alt->_kargo})
        QCOMPARE(etiket->text(), QString());
    QCOMPARE(alt->_bizim->toPlainText(), QString());
}

void TstBakiyeSiparisler::bakiyePenceresiMetinleri_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("elimizdeGorunur");
    QTest::newRow("tip 0") << 0 << false;
    // Type 3 shows the on-hand label; type 0 hides it.
    QTest::newRow("tip 3") << 3 << true;
}

void TstBakiyeSiparisler::bakiyePenceresiMetinleri()
{
    QFETCH(int, tip);
    QFETCH(bool, elimizdeGorunur);
    FakeAnaPencere ana(m_sunucu.port());
    ana.sbilgi().setMusteriTipi(tip);
    auto p = pencere(ana, BakiyeAcilisi::Bakiyeleriniz);
    QVERIFY(p->cxGrid2()->setFocusedRecord(1));
    QStringList metinler;
    bool elimizde = false;
    QVector<int> adet;
    setModalGosterici([&](QDialog &d) {
        if (auto *b = qobject_cast<Tbakiyedegistir *>(&d)) {
            metinler = QStringList{b->barkod->text(), b->alinansiparis->text(),
                                   b->teslimedilen->text(), b->eskibakiye->text(),
                                   b->elimizde->text()};
            elimizde = !b->elimizde->isHidden();
            adet = {b->adet->value(), b->adet->minimum(), b->adet->maximum()};
        }
        return int(QDialog::Rejected);
    });
    p->B2Click();
    // Quantities as plain numbers: no grouping, the shortest form.
    QCOMPARE(metinler, (QStringList{"869002", "2,5", "0", "2,5", "VAR"}));
    QCOMPARE(elimizde, elimizdeGorunur);
    // The new-balance box starts at 1, with a range of 1 to 1000.
    QCOMPARE(adet, (QVector<int>{1, 1, 1000}));
}

void TstBakiyeSiparisler::fiyatOnizlemesiYazarken()
{
    Tfiyatdegistir f;
    f.setFiyat(120);
    f.setIskonto(10);
    // setFiyat shows the price with the currency suffix, and typing then recomputes the preview on
    // each keystroke.
    QCOMPARE(f._fiyat->text(), QStringLiteral("120,00 TL"));
    f._fiyat->clear();
    f._iskonto->clear();
    typeText(f._fiyat, QStringLiteral("100"));
    QCOMPARE(f.LBLNET->text(), QStringLiteral("100,00"));
    typeText(f._iskonto, QStringLiteral("10"));
    // Net 90,00 after 10 % off 100, and 106,20 with 18 % tax.
    QCOMPARE(f.LBLNET->text(), QStringLiteral("90,00"));
    QCOMPARE(f.LABELKDV->text(), QStringLiteral("106,20"));
    f._fiyat->setText(QStringLiteral("5"));
    f._iskonto->setText(QStringLiteral("abc"));
    typeText(f._iskonto, QStringLiteral(" "));
    // An unreadable rate leaves the price undiscounted: 5 gives a net of 05,00 and 05,90 with tax,
    // both padded to two integer digits.
    QCOMPARE(f.LBLNET->text(), QStringLiteral("05,00"));
    QCOMPARE(f.LABELKDV->text(), QStringLiteral("05,90"));
}

void TstBakiyeSiparisler::okunamayanDegerGonderilmez_data()
{
    QTest::addColumn<QString>("islem");
    QTest::addColumn<QString>("yazilan");
    // Each row is a text refused under Turkish settings: a dot as the decimal sign, an exponent, a
    // minus sign, or a malformed or empty balance.
    QTest::newRow("fiyat 12.50") << "F1" << "12.50";
    QTest::newRow("fiyat 1e3") << "F1" << "1e3";
    QTest::newRow("fiyat eksi") << "F1" << "-3";
    QTest::newRow("oran 12.5") << "F1-oran" << "12.5";
    QTest::newRow("bakiye 1.2.3") << "B2" << "1.2.3";
    QTest::newRow("bakiye boş") << "B2" << "";
}

void TstBakiyeSiparisler::okunamayanDegerGonderilmez()
{
    // Under Turkish settings "12.50" is no number (the dot groups thousands): Enter
    // leaves the window open with the focus back in the field, says why, and sends
    // nothing; the value written properly is then sent as written.
    QFETCH(QString, islem);
    QFETCH(QString, yazilan);
    FakeAnaPencere ana(m_sunucu.port());
    ana.sbilgi().setMusteriTipi(2);
    auto p = pencere(ana, BakiyeAcilisi::SekmeSayfasi);
    m_sunucu.clearCalls();
    m_mesajlar.clear();

    QString ilkMesaj;
    bool odakGeriDondu = false;
    bool metinKaldi = false;
    bool oncedenGonderildi = true;
    // Shows the dialog for real, so focus and Enter behave as they do for a user. It tries the bad
    // text, then the good one, and returns the dialog's own result.
    setModalGosterici([&](QDialog &d) -> int {
        d.show();
        QTest::qWaitForWindowExposed(&d);
        QWidget *alan = nullptr;
        QString duzgun;
        if (auto *f = qobject_cast<Tfiyatdegistir *>(&d)) {
            alan = islem == QLatin1String("F1") ? f->_fiyat : f->_iskonto;
            duzgun = islem == QLatin1String("F1") ? QStringLiteral("12,50")
                                                  : QStringLiteral("12,5");
            f->activateWindow();
            f->_iskonto->setFocus();   // Enter from the other field reads both
        } else if (auto *b = qobject_cast<Tbakiyedegistir *>(&d)) {
            // The spin box's inner line edit holds the text. Its parent is the spin box, which is
            // why either widget counts as the focus coming back.
            alan = b->adet->findChild<QLineEdit *>();
            duzgun = QStringLiteral("12");
            b->adet->setFocus();
        } else {
            return int(QDialog::Accepted);   // "Fiyat Değiştirildi !"
        }
        auto *satir = qobject_cast<QLineEdit *>(alan);
        // The spin box's own checks may stop some keys; what it holds is set whole.
        satir->setText(yazilan);
        const qsizetype onceki = m_mesajlar.size();
        // Enter goes to whatever widget holds the focus, which is the rate field in the price
        // dialog.
        QWidget *enterAlan = d.focusWidget();
        QTest::keyClick(enterAlan, Qt::Key_Return);
        // The refusal counts only if the dialog is still open and a new message was shown.
        if (d.isVisible() && m_mesajlar.size() > onceki) {
            ilkMesaj = m_mesajlar.last();
            odakGeriDondu = d.focusWidget() == alan || d.focusWidget() == alan->parentWidget();
            metinKaldi = satir->text() == yazilan;
            if (islem == QLatin1String("F1") && yazilan == QLatin1String("12.50")) {
                // The refused price dialog is saved as an image under the artifacts directory.
                QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
                d.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/fiyat-12.50-reddedildi.png"));
            }
        }
        // Nothing may have been sent while only the bad text was entered.
        oncedenGonderildi = !m_sunucu.calls().isEmpty();
        satir->setText(duzgun);
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
        return d.result();
    });
    if (islem.startsWith(QLatin1String("F1")))
        p->F1Click();
    else
        p->B2Click();

    QVERIFY2(!ilkMesaj.isEmpty(), "the typed value was taken");
    QVERIFY(odakGeriDondu);
    QVERIFY(metinKaldi);
    QVERIFY(!oncedenGonderildi);
    if (islem.startsWith(QLatin1String("F1"))) {
        // The refusal names the comma as the decimal sign, or mentions the minus sign.
        QVERIFY2(ilkMesaj.contains(QLatin1String("\",\"")) || ilkMesaj.contains("eksi"),
                 qPrintable(ilkMesaj));
        const QVector<RecordedCall> cagrilar =
            m_sunucu.calls(QStringLiteral("BakiyeFiyatDegistir"));
        QCOMPARE(cagrilar.size(), 1);
        const QJsonArray a = cagrilar.first().parameters;
        // After the session record come 0, 7, 9001, 4, 4 and the barcode, then the price at index
        // 7 and the rate at index 8.
        if (islem == QLatin1String("F1"))
            QCOMPARE(a.at(7).toDouble(), 12.5);   // the price as written, not 1250
        else
            QCOMPARE(a.at(8).toDouble(), 12.5);   // the rate, not 100
    } else {
        const QVector<RecordedCall> cagrilar = m_sunucu.calls(QStringLiteral("BakiyeDegistir"));
        QCOMPARE(cagrilar.size(), 1);
        // After the session record, index 4 is the new balance: 12.
        QCOMPARE(cagrilar.first().parameters.at(4).toDouble(), 12.0);
    }
}

void TstBakiyeSiparisler::kolonKurallari_data()
{
    QTest::addColumn<int>("acilis");
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("gorunenler");   // ILKFIYAT ELDEKI ALINANSIPARIS DURUM F1, 1/0

    const int sekme = int(BakiyeAcilisi::SekmeSayfasi);
    const int menu = int(BakiyeAcilisi::Bakiyeleriniz);
    const int cari = int(BakiyeAcilisi::CariSecimi);
    // Each string marks ILKFIYAT, ELDEKI, ALINANSIPARIS, DURUM and F1 in that order. For example,
    // "11011" for the menu with type 2 hides only ALINANSIPARIS.
    QTest::newRow("sekme, müdür 2") << sekme << 2 << "11111";
    QTest::newRow("sekme, satıcı 1") << sekme << 1 << "01110";
    QTest::newRow("sekme, bayi 3") << sekme << 3 << "00000";
    QTest::newRow("sekme, tip 0") << sekme << 0 << "00010";
    QTest::newRow("menü, müdür 2") << menu << 2 << "11011";
    QTest::newRow("menü, satıcı 1") << menu << 1 << "01010";
    QTest::newRow("menü, bayi 3") << menu << 3 << "00000";
    QTest::newRow("cari seçimi, müdür 2") << cari << 2 << "11111";
    QTest::newRow("cari seçimi, bayi 3") << cari << 3 << "01110";
}

void TstBakiyeSiparisler::kolonKurallari()
{
    QFETCH(int, acilis);
    QFETCH(int, tip);
    QFETCH(QString, gorunenler);
    // The rules are checked without loading or showing the window.
    Tbakiyesiparisler p;
    p.kolonKurallariniUygula(BakiyeAcilisi(acilis), tip);
    const Grid &g = *p.cxGrid2();
    QString durum;
    for (const char *alan : {"ILKFIYAT", "ELDEKI", "ALINANSIPARIS", "DURUM"}) {
        const bool gorunur = g.isColumnVisible(QString::fromLatin1(alan));
        // A shown column is also offered in the chooser; a hidden one is not.
        QCOMPARE(g.columns().at(g.columnIndex(QString::fromLatin1(alan))).isOffered(),
                 gorunur);
        durum += gorunur ? '1' : '0';
    }
    durum += p.F1()->isVisible() ? '1' : '0';
    QCOMPARE(durum, gorunenler);
}

// Opens the list for customer 77 as a salesperson; the window arrives through the modal hook.
void TstBakiyeSiparisler::secilenCariIcin()
{
    FakeAnaPencere ana(m_sunucu.port());
    ana.sbilgi().setMusteriTipi(1);
    bool gosterildi = false;
    bool buyuk = false;
    bool verilenler = false;
    setModalGosterici([&](QDialog &d) {
        auto *p = qobject_cast<Tbakiyesiparisler *>(&d);
        if (!p)
            return int(QDialog::Accepted);
        gosterildi = true;
        buyuk = p->windowState() & Qt::WindowMaximized;
        verilenler = p->cxGrid2()->isColumnVisible(QStringLiteral("VERILENSIPARIS"));
        // A change for the chosen customer carries the chosen customer's number.
        p->B1Click();
        return int(QDialog::Accepted);
    });
    cariBakiyeSiparisleriniGoster(nullptr, ana.bagc(), ana.sbilgi(), 77);
    QVERIFY(gosterildi);
    QVERIFY(buyuk);
    QVERIFY(verilenler);
    // The load asks for customer 77, and the delete's session record carries 77, while the
    // session's own customer stays 12.
    QCOMPARE(m_sunucu.calls(QStringLiteral("BakiyelerVer2")).first().parameters,
             QJsonArray{77});
    const QVector<RecordedCall> sil = m_sunucu.calls(QStringLiteral("BakiyeDuzenle"));
    QCOMPARE(sil.size(), 1);
    QCOMPARE(sil.first().parameters.at(0).toObject().value("fields").toObject()
                 .value("FCARINO").toInt(), 77);
    QCOMPARE(ana.sbilgi().CARINO(), 12);
}

void TstBakiyeSiparisler::sekmeHerZiyaretteYeniden()
{
    FakeAnaPencere ana(m_sunucu.port());
    QTabWidget sekmeler;
    auto *stoklar = new QWidget;
    auto *sayfa = new BakiyelerSayfasi(&ana);
    sekmeler.addTab(stoklar, QStringLiteral("Stok Listesi"));
    sekmeler.addTab(sayfa, QStringLiteral("Bakiyeler"));
    sekmeler.resize(1200, 700);
    sekmeler.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sekmeler));

    sekmeler.setCurrentWidget(sayfa);
    // Selecting the tab is followed by an explicit sayfaGosterildi call, after which the page
    // holds a loaded window.
    sayfa->sayfaGosterildi();
    QPointer<Tbakiyesiparisler> ilk = sayfa->benimbakiyesiparisler();
    QVERIFY(ilk);
    QVERIFY(ilk->isVisible());
    QVERIFY(ilk->alt()->Button1->isHidden());
    // The window fills the page, and the lower panel's Button1 is hidden there.
    QCOMPARE(ilk->geometry(), QRect(QPoint(0, 0), sayfa->size()));
    QCOMPARE(m_sunucu.calls(QStringLiteral("BakiyelerVer2")).size(), 1);
    // Escape does not close the list out of its tab.
    QTest::keyClick(ilk->cxGrid2()->view(), Qt::Key_Escape);
    QVERIFY(ilk->isVisible());

    sekmeler.setCurrentWidget(stoklar);   // the page is left: its window goes
    QVERIFY(!ilk);
    QVERIFY(!sayfa->benimbakiyesiparisler());

    sekmeler.setCurrentWidget(sayfa);
    sayfa->sayfaGosterildi();
    QVERIFY(sayfa->benimbakiyesiparisler());
    // A return visit builds a new window and loads again, which makes two load calls.
    QCOMPARE(m_sunucu.calls(QStringLiteral("BakiyelerVer2")).size(), 2);

    // A server that cannot be reached: the error report, and no window.
    m_sunucu.setError(QStringLiteral("BakiyelerVer2"), QStringLiteral("Veritabanı kapalı"));
    // The page is left and entered again while the server answers with an error.
    sekmeler.setCurrentWidget(stoklar);
    sekmeler.setCurrentWidget(sayfa);
    sayfa->sayfaGosterildi();
    QVERIFY(!sayfa->benimbakiyesiparisler());
    QCOMPARE(m_hatalar.size(), 1);
    QVERIFY(m_hatalar.first().contains(QStringLiteral("Veritabanı kapalı")));
    m_hatalar.clear();

    // The page left while its list loads: the loading window goes at once and
    // the rows that arrive later are dropped.
    QSemaphore ayrildi;
    // The handler queues the tab switch on the application's thread and waits up to 10 s for it to
    // run, so the page is left while the load is still pending. The timeout bounds the wait if the
    // switch never runs.
    m_sunucu.setHandler(QStringLiteral("BakiyelerVer2"), [&](const QJsonArray &) {
        QMetaObject::invokeMethod(qApp, [&] {
            sekmeler.setCurrentWidget(stoklar);
            ayrildi.release();
        }, Qt::QueuedConnection);
        ayrildi.tryAcquire(1, 10000);
        return QJsonArray{acikSatirTablosu(ikiAcikSatir())};
    });
    sekmeler.setCurrentWidget(sayfa);
    sayfa->sayfaGosterildi();
    // The queued switch has run during the load, and neither a window nor a leftover child
    // remains.
    QCOMPARE(sekmeler.currentWidget(), stoklar);
    QVERIFY(!sayfa->benimbakiyesiparisler());
    QVERIFY(sayfa->findChildren<Tbakiyesiparisler *>().isEmpty());
}

// Creates the application object and runs every private slot in turn.
QTEST_MAIN(TstBakiyeSiparisler)
#include "tst_bakiyesiparisler.moc"
