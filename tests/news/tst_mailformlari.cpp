// The mail window and the password-change request against a recording fake
// server: the checks in their order with their texts and focus, what is sent,
// the buttons while a mail is on its way, and the pre-fill of the request.

#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "fakeanapencere.h"
#include "news/kullanicikayit.h"
#include "news/mailform.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/mobilcaribilgisi.h"
#include "typetext.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// Builds a customer record with every field filled, then passes it through its own JSON form. The
// result is what the fake server answers for MobilCariBilgisiGetir, and its values are traced
// field by field in the parameters sent later.
QJsonValue cariKaydi()
{
    TMobilCariBilgisi cari;
    cari.setCARIADI(QStringLiteral("ÖZ KARDEŞLER OTO"));
    cari.setADRES1(QStringLiteral("SANAYİ SİT. 4. BLOK"));
    cari.setADRES2(QStringLiteral("NO: 12"));
    cari.setILCE(QStringLiteral("İKİTELLİ"));
    cari.setSEHIR(QStringLiteral("İSTANBUL"));
    cari.setTEL1(QStringLiteral("0212 000 00 01"));
    cari.setFAX1(QStringLiteral("0212 000 00 02"));
    cari.setVERGIDAIRESI(QStringLiteral("İKİTELLİ"));
    cari.setVERGINO(QStringLiteral("1234567890"));
    cari.setYETKILI(QStringLiteral("ALİ ÖZ"));
    cari.setKULLANICIADI(QStringLiteral("BAYI"));
    cari.setSIFRE(QStringLiteral("1234"));
    cari.setMAIL(QStringLiteral("ali@oz.example"));
    return QJsonDocument::fromJson(cari.toJson()).object();
}

// Turns a parameter array into text for comparison. Under QJsonValue::toString, a value that is
// not a string becomes an empty string.
QStringList metinler(const QJsonArray &dizi)
{
    QStringList sonuc;
    for (const QJsonValue &v : dizi)
        sonuc << v.toString();
    return sonuc;
}

} // namespace

class TestMailFormlari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mailDenetimleri_data();
    void mailDenetimleri();
    void mailGonderilir();
    void mailBaglantiYok();
    void istekOnDoldurma();
    void istekZorunluAlanlar_data();
    void istekZorunluAlanlar();
    void istekGonderilir();

private:
    // Every message-box request made during a test, recorded instead of shown and cleared in
    // init().
    QList<MesajKutusuIstek> m_mesajlar;
};

void TestMailFormlari::initTestCase()
{
    // The connection's wait hook takes an int and does nothing here.
    setBaglanWait([](int) {});
    // The connection failure as the program shows it: through the message dialog.
    setBaglanMessage([](const QString &metin) {
        // The connection-failure text then reaches the recording responder, so mailBaglantiYok and
        // istekOnDoldurma can count it among the messages.
        MesajKutusu(metin, MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
    });
}

void TestMailFormlari::init()
{
    m_mesajlar.clear();
    // Each request is recorded and answered with "Tamam" at once, so no dialog waits for a user.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek;
        return int(SonucTamam);
    });
}

void TestMailFormlari::cleanup()
{
    // Both hooks are reset so the next test starts from the defaults; istekGonderilir sets the
    // general error report.
    setMesajKutusuResponder({});
    setGeneralErrorReport({});
}

void TestMailFormlari::mailDenetimleri_data()
{
    // The title text, the body text, the warning expected, and whether focus must end on the title
    // field rather than the body.
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<QString>("konu");
    QTest::addColumn<QString>("uyari");
    QTest::addColumn<bool>("baslikOdakta");
    // A title of spaces counts as empty. The title is checked before the body, so with both empty
    // only the title warning appears.
    QTest::newRow("konu satırı boşluk") << "   " << "METİN" << "Lütfen Başlık Giriniz !" << true;
    QTest::newRow("ikisi de boş") << "" << "" << "Lütfen Başlık Giriniz !" << true;
    // A body of blanks and a line break also counts as empty, and focus moves to the body.
    QTest::newRow("metin boş") << "SİPARİŞ" << " \n " << "Lütfen Konu Giriniz !" << false;
}

void TestMailFormlari::mailDenetimleri()
{
    QFETCH(QString, baslik);
    QFETCH(QString, konu);
    QFETCH(QString, uyari);
    QFETCH(bool, baslikOdakta);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    FakeAnaPencere ana(sunucu.port());
    Tmailform pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    pencere.show();
    // The window must be active, or the focus check below would say nothing.
    QVERIFY(QTest::qWaitForWindowActive(&pencere));
    typeText(pencere.baslik, baslik);
    pencere.konu->setPlainText(konu);

    // A failed check shows exactly one warning, leaves "Gönder" enabled and makes no server call.
    pencere.Button2Click();
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, uyari);
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Uyari);
    QCOMPARE(QApplication::focusWidget(),
             baslikOdakta ? static_cast<QWidget *>(pencere.baslik) : pencere.konu);
    QVERIFY(pencere.Button2->isEnabled());
    QVERIFY(sunucu.calls().isEmpty());
}

void TestMailFormlari::mailGonderilir()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("MobilCariBilgisiGetir"), QJsonArray{cariKaydi()});
    sunucu.setResult(QStringLiteral("MailGonserCariNormal"), QJsonArray{1});
    FakeAnaPencere ana(sunucu.port());
    Tmailform pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    pencere.show();
    typeText(pencere.baslik, QStringLiteral("  İADE TALEBİ"));
    pencere.konu->setPlainText(QStringLiteral("Merhaba\n\nFren balatası, 2 adet"));

    // gonderimBitti carries whether the send succeeded.
    QSignalSpy bitti(&pencere, &Tmailform::gonderimBitti);
    pencere.Button2Click();
    // On its way: "Gönder" disabled, "Kapat" and Escape do not close.
    QVERIFY(!pencere.Button2->isEnabled());
    // While a send is under way, "Kapat" and Escape must leave the window open.
    pencere.Button1Click();
    QTest::keyClick(&pencere, Qt::Key_Escape);
    QVERIFY(pencere.isVisible());
    QVERIFY(bitti.wait(10000));
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
    QVERIFY(pencere.Button2->isEnabled());
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Mail Gönderildi !"));
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Bilgi);

    const auto cari = sunucu.calls(QStringLiteral("MobilCariBilgisiGetir"));
    QCOMPARE(cari.size(), 1);
    // The customer record is fetched once, with 0 and this computer's ID.
    QCOMPARE(cari.at(0).parameters, (QJsonArray{0, BilgisayarIDAl()}));
    const auto mail = sunucu.calls(QStringLiteral("MailGonserCariNormal"));
    QCOMPARE(mail.size(), 1);
    // The mail goes as the machine ID, the title untrimmed, the record's fields in order, and an
    // empty string. The body comes last as comma text: "Merhaba\n\nFren balatası, 2 adet" gives
    // the lines {"Merhaba", "", "Fren balatası, 2 adet"}. Only the third line is quoted, because
    // it has a comma and spaces.
    QCOMPARE(metinler(mail.at(0).parameters),
             (QStringList{BilgisayarIDAl(), "  İADE TALEBİ", "ÖZ KARDEŞLER OTO",
                          "SANAYİ SİT. 4. BLOK", "NO: 12", "İKİTELLİ", "İSTANBUL",
                          "0212 000 00 01", "0212 000 00 02", "İKİTELLİ", "1234567890",
                          "ALİ ÖZ", "BAYI", "1234", "ali@oz.example", "",
                          "Merhaba,,\"Fren balatası, 2 adet\""}));

    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    pencere.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/mail-gonder.png"));

    // The window stays open and sends again.
    QVERIFY(pencere.isVisible());
    // A second send works from the same open window. Once nothing is on its way, "Kapat" closes
    // it.
    pencere.Button2Click();
    QVERIFY(bitti.wait(10000));
    QCOMPARE(sunucu.calls(QStringLiteral("MailGonserCariNormal")).size(), 2);
    pencere.Button1Click();
    QVERIFY(!pencere.isVisible());
}

void TestMailFormlari::mailBaglantiYok()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setError(QStringLiteral("MailGonserCariNormal"), QStringLiteral("posta sunucusu yok"));
    FakeAnaPencere ana(sunucu.port());
    Tmailform pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    pencere.baslik->setText(QStringLiteral("A"));
    pencere.konu->setPlainText(QStringLiteral("B"));
    QSignalSpy bitti(&pencere, &Tmailform::gonderimBitti);

    // The server answers with an error, which is shown as the mail error text.
    pencere.Button2Click();   // a failing call
    QVERIFY(bitti.wait(10000));
    sunucu.stop();
    // With the server stopped, the connection-failure message is shown first and then the same
    // mail error, giving three messages in all. The longer wait leaves room for the failed
    // connection attempt.
    pencere.Button2Click();   // no connection
    QVERIFY(bitti.wait(20000));

    QStringList gorulen;
    for (const MesajKutusuIstek &m : m_mesajlar)
        gorulen << m.metin;
    const QString hata = QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !");
    QCOMPARE(gorulen, (QStringList{hata, baglantiKurulamiyorMesaji(), hata}));
    // After both failures "Gönder" is enabled again.
    QVERIFY(pencere.Button2->isEnabled());
}

void TestMailFormlari::istekOnDoldurma()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("MobilCariBilgisiGetir"), QJsonArray{cariKaydi()});
    FakeAnaPencere ana(sunucu.port());
    // The firm and user names come from the session info, not from the record. That is why the
    // form shows "... YEDEK PARÇA" while the record holds "ÖZ KARDEŞLER OTO".
    ana.sbilgi().setADI(QStringLiteral("BAYI"));
    ana.sbilgi().setCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO YEDEK PARÇA"));
    Tkullanicikayit pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());

    QCOMPARE(pencere.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
    QCOMPARE(pencere.lblid->text(), QStringLiteral("Bilgisayar ID: ") + BilgisayarIDAl());
    QCOMPARE(pencere.firmaadi->text(), QStringLiteral("ÖZ KARDEŞLER OTO YEDEK PARÇA"));
    QCOMPARE(pencere.kullaniciadi->text(), QStringLiteral("BAYI"));
    QCOMPARE(pencere.adres1->text(), QStringLiteral("SANAYİ SİT. 4. BLOK"));
    QCOMPARE(pencere.sehir->text(), QStringLiteral("İSTANBUL"));
    QCOMPARE(pencere.fax->text(), QStringLiteral("0212 000 00 02"));
    QCOMPARE(pencere.vn->text(), QStringLiteral("1234567890"));
    // The contact, the password and the mail are the user's to write.
    QVERIFY(pencere.yetkili->text().isEmpty());
    QVERIFY(pencere.sifre->text().isEmpty());
    QVERIFY(pencere.mail->text().isEmpty());
    // The password is shown as typed, not masked.
    QCOMPARE(pencere.sifre->echoMode(), QLineEdit::Normal);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    pencere.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/sifre-istegi.png"));

    // Without a server the address part stays empty and the window still opens.
    sunucu.stop();
    Tkullanicikayit bos;
    bos.Ac(ana.bagc(), ana.sbilgi());
    // The single message is the connection failure. The address fields stay empty, while the user
    // name still comes from the session.
    QCOMPARE(m_mesajlar.size(), 1);
    QVERIFY(bos.adres1->text().isEmpty());
    QCOMPARE(bos.kullaniciadi->text(), QStringLiteral("BAYI"));
}

void TestMailFormlari::istekZorunluAlanlar_data()
{
    QTest::addColumn<QString>("bosAlan");
    QTest::addColumn<QString>("uyari");
    QTest::newRow("firma") << "firmaadi" << "Firma Adı boş olamaz !";
    QTest::newRow("adres") << "adres1" << "Adres boş olamaz !";
    QTest::newRow("ilçe") << "ilce" << "İlçe Adı boş olamaz !";
    QTest::newRow("şehir") << "sehir" << "Şehir Adı boş olamaz !";
    // Every row fills its field with blanks; the warnings keep their double spaces exactly.
    QTest::newRow("telefon yalnız boşluk") << "telefon" << "Telefon  boş olamaz !";
    QTest::newRow("yetkili") << "yetkili" << "Yetkili  boş olamaz !";
    QTest::newRow("kullanıcı") << "kullaniciadi" << "Kullanıcı  boş olamaz !";
    QTest::newRow("şifre") << "sifre" << "Şifre  boş olamaz !";
    QTest::newRow("mail") << "mail" << "Mail  boş olamaz !";
}

void TestMailFormlari::istekZorunluAlanlar()
{
    QFETCH(QString, bosAlan);
    QFETCH(QString, uyari);
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    FakeAnaPencere ana(sunucu.port());
    Tkullanicikayit pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    // The calls made by Ac() are cleared, so the final check sees only what "Gönder" sent.
    sunucu.clearCalls();
    pencere.show();
    QVERIFY(QTest::qWaitForWindowActive(&pencere));
    // Everything filled (the optional fields left empty) but one field of blanks.
    const QMap<QString, QLineEdit *> alanlar = {
        {"firmaadi", pencere.firmaadi}, {"adres1", pencere.adres1}, {"ilce", pencere.ilce},
        {"sehir", pencere.sehir}, {"telefon", pencere.telefon}, {"yetkili", pencere.yetkili},
        {"kullaniciadi", pencere.kullaniciadi}, {"sifre", pencere.sifre}, {"mail", pencere.mail}};
    // The required fields get "X" and one of them gets blanks. Each row has only one empty field,
    // so the order of the checks is not tested here.
    for (QLineEdit *e : alanlar)
        e->setText(QStringLiteral("X"));
    QLineEdit *alan = nullptr;
    alan = alanlar.value(bosAlan);
    QVERIFY(alan);
    alan->setText(QStringLiteral("   "));
    pencere.adres2->clear();
    pencere.fax->clear();
    pencere.vd->clear();
    pencere.vn->clear();
    pencere.kargoambar->clear();

    pencere.Button2Click();
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, uyari);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(alan));
    // The failing field gets focus with its blanks selected.
    QCOMPARE(alan->selectedText(), QStringLiteral("   "));
    QVERIFY(sunucu.calls().isEmpty());
}

void TestMailFormlari::istekGonderilir()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("MobilCariBilgisiGetir"), QJsonArray{cariKaydi()});
    sunucu.setResult(QStringLiteral("MailGonserCari"), QJsonArray{1});
    FakeAnaPencere ana(sunucu.port());
    ana.sbilgi().setADI(QStringLiteral("BAYI"));
    ana.sbilgi().setCariAdi(QStringLiteral("ÖZ OTO"));
    Tkullanicikayit pencere;
    pencere.Ac(ana.bagc(), ana.sbilgi());
    pencere.adres2->clear();   // optional
    // The contact name is sent with its spaces, untrimmed.
    pencere.yetkili->setText(QStringLiteral(" ALİ "));
    pencere.sifre->setText(QStringLiteral("YENİ1"));
    pencere.mail->setText(QStringLiteral("ali@oz.example"));

    pencere.Button2Click();
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("İsteğiniz Gönderildi!"));
    const auto cagri = sunucu.calls(QStringLiteral("MailGonserCari"));
    QCOMPARE(cagri.size(), 1);
    // The request sends the machine ID, the fixed title, the session's firm name, the record's
    // address fields with the cleared second address as "", the user's entries, and a final empty
    // string.
    QCOMPARE(metinler(cagri.at(0).parameters),
             (QStringList{BilgisayarIDAl(), "Şifre Değiştirme İsteği", "ÖZ OTO",
                          "SANAYİ SİT. 4. BLOK", "", "İKİTELLİ", "İSTANBUL", "0212 000 00 01",
                          "0212 000 00 02", "İKİTELLİ", "1234567890", " ALİ ", "BAYI", "YENİ1",
                          "ali@oz.example", ""}));

    // A failing call goes to the general error report; no "sent" message.
    QStringList genel;
    // A failing request sends the server's error text unchanged to the general report; no "sent"
    // message is added.
    setGeneralErrorReport([&genel](const QString &m) { genel << m; });
    sunucu.setError(QStringLiteral("MailGonserCari"), QStringLiteral("kayıt edilemedi"));
    pencere.Button2Click();
    QCOMPARE(genel, QStringList{QStringLiteral("kayıt edilemedi")});
    QCOMPARE(m_mesajlar.size(), 1);
}

QTEST_MAIN(TestMailFormlari)
#include "tst_mailformlari.moc"
