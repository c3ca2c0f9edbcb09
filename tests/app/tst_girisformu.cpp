// The login window against a recording fake server: the remembered login in
// ayar.ini, upper case typing, and the outcomes of an attempt (wrong password,
// inactive account, another program version, an unknown computer, a salesperson's
// customer selection, no server). Dialogs, hand-offs and the process end are
// answered through their seams.

#include "app/ayardosyasi.h"
#include "app/girisdevirleri.h"
#include "app/girisformu.h"
#include "app/kabukac.h"
#include "app/machineidentity.h"
#include "app/mesajkutusu.h"
#include "app/processend.h"
#include "recordingserver.h"
#include "server/baglan.h"
#include "server/serverconnection.h"
#include "server/sonucbilgisi.h"
#include "typetext.h"
#include "widgets/buyukharfedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// Builds the session record the fake server returns for BuyukGetir. deneme reads FADI back through
// its "fields" object. aktif 0 marks an inactive account, and tip 1 or 2 a customer type that goes
// through customer selection. A surum of 5 or 7 is handed to the update, while 6 is not. varmi
// false marks an unknown computer. FCARINO and the customer name are fixed.
QJsonValue kayit(const QString &adi, const QString &sifre, int aktif, int tip, int surum,
                 bool varmi)
{
    return RecordingServer::sessionRecord({{"FADI", adi},
                                           {"FSIFRE", sifre},
                                           {"FAKTIF", aktif},
                                           {"FMusteriTipi", tip},
                                           {"FVersion", surum},
                                           {"FVarmi", varmi},
                                           {"FCARINO", 12},
                                           {"FCariAdi", "ÖZ KARDEŞLER OTO"}});
}

} // namespace

// Fixture for the login window. One fake server serves the whole run, and each test gets a fresh
// settings folder. Seams record messages, process ends and hand-offs in the fields below instead
// of showing or doing them.
class TstGirisFormu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ayarDosyasiYok();
    void hatirlaSifir();
    void buyukHarfYazilir();
    void deneme_data();
    void deneme();
    void sunucuYok();
    void sunucuHatasi();
    void bosKutularUyarir_data();
    void bosKutularUyarir();
    void varsayilanDevirlerKapali_data();
    void varsayilanDevirlerKapali();

private:
    // Starts an attempt with the texts and waits until it ended one way or another.
    void dene(Tgirisform &w, const QString &adi, const QString &sifre);

    // Started once in initTestCase. Each test sees only its own calls, because init clears them.
    RecordingServer m_sunucu;
    // Replaced in every init, so ayar.ini starts absent in each test.
    std::unique_ptr<QTemporaryDir> m_dizin;
    QStringList m_mesajlar;
    // Counts process ends; the seam turns each one into an increment rather than an exit.
    int m_surecBitti = 0;
    // Versions handed to the update hand-off, in order.
    QList<int> m_guncellemeler;
    QStringList m_istekFormlari;
    int m_cariSecimleri = 0;
    // The answer of the customer-selection hand-off. init resets it to true, and deneme rows may
    // set it to false.
    bool m_cariSecildi = true;
    ServerConnection m_bagc;
    TSonucBilgisi m_bilgi;
    // The hand-offs as they were before initTestCase replaced them, kept for
    // varsayilanDevirlerKapali.
    GirisDevirleri m_varsayilanDevirler;
};

void TstGirisFormu::initTestCase()
{
    QVERIFY(m_sunucu.start());
    // The login window finds its server through these variables, so they must name the fake server
    // before any window is built.
    qputenv("ORVAN_APP_SERVER_HOST", "127.0.0.1");
    qputenv("ORVAN_APP_SERVER_PORT", QByteArray::number(m_sunucu.port()));
    setBaglanWait([](int) {});
    // Every program message is recorded and answered as OK, so no box blocks the test.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return SonucTamam;
    });
    setSurecBitirici([this] { ++m_surecBitti; });
    // Copied before the reference below is changed. girisDevirleri returns shared state, so these
    // lambdas stay in force for every later test.
    m_varsayilanDevirler = girisDevirleri();
    GirisDevirleri &d = girisDevirleri();
    d.guncellemeIndir = [this](QWidget *, int surum, ServerConnection &) {
        m_guncellemeler << surum;
    };
    d.istekFormuAc = [this](QWidget *, const QString &adres) { m_istekFormlari << adres; };
    d.cariSecimiAc = [this](QWidget *, ServerConnection &, TSonucBilgisi &) {
        ++m_cariSecimleri;
        return m_cariSecildi;
    };
}

void TstGirisFormu::init()
{
    // Assigning a new directory deletes the previous one along with its ayar.ini.
    m_dizin = std::make_unique<QTemporaryDir>();
    setAyarKlasoruOverride(m_dizin->path());
    // A computer with nothing readable: an empty computer ID.
    MachineSources kaynaklar;
    // The sys folder is never created inside the temporary directory.
    kaynaklar.sysRoot = m_dizin->filePath(QStringLiteral("sys"));
    setMachineSources(kaynaklar);
    m_mesajlar.clear();
    m_surecBitti = 0;
    m_guncellemeler.clear();
    m_istekFormlari.clear();
    m_cariSecimleri = 0;
    m_cariSecildi = true;
    m_bilgi = TSonucBilgisi();
    m_bagc.setHostName(QStringLiteral("127.0.0.1"));
    m_bagc.setPort(QString::number(m_sunucu.port()));
    // Keeps a failed connect well inside dene's ten-second wait.
    m_bagc.setConnectTimeout(1000);
    // Lets the single-call check on BuyukGetir in deneme count this test's calls alone.
    m_sunucu.clearCalls();
}

void TstGirisFormu::cleanup()
{
    resetMachineSources();
}

void TstGirisFormu::dene(Tgirisform &w, const QString &adi, const QString &sifre)
{
    w.adi->setText(adi);
    w.sifre->setText(sifre);
    QSignalSpy bitti(&w, &Tgirisform::denemeBitti);
    QSignalSpy kapandi(&w, &QDialog::finished);
    const int surecOnce = m_surecBitti;
    w.Button1->click();
    // The attempt is still running when click returns, and the button is already disabled.
    QCOMPARE(w.Button1->isEnabled(), false);
    // Ends on whichever outcome comes first: the attempt's own signal, the dialog finishing, or a
    // new process end.
    QTRY_VERIFY_WITH_TIMEOUT(bitti.count() + kapandi.count() > 0 || m_surecBitti > surecOnce,
                             10000);
}

void TstGirisFormu::ayarDosyasiYok()
{
    Tgirisform w(m_bagc, m_bilgi);
    // With no ayar.ini, the remember box starts checked and both boxes start empty.
    QVERIFY(!QFile::exists(ayarDosyasi()));
    QVERIFY(w.benihatirla->isChecked());
    QVERIFY(w.adi->text().isEmpty());
    QVERIFY(w.sifre->text().isEmpty());
}

void TstGirisFormu::hatirlaSifir()
{
    QFile f(ayarDosyasi());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A stored login with remember off: the name and password in the file are not filled in.
    f.write("[kullanici]\r\nisim=ALI\r\nsifre=1234\r\nhat\xc4\xb1rla=0\r\n");
    f.close();
    {
        Tgirisform w(m_bagc, m_bilgi);
        QVERIFY(!w.benihatirla->isChecked());
        QVERIFY(w.adi->text().isEmpty());
        QVERIFY(w.sifre->text().isEmpty());
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[kullanici]\r\nisim=ALI\r\nsifre=1234\r\nhat\xc4\xb1rla=1\r\n");
    f.close();
    // The same file with remember on fills both boxes.
    Tgirisform w(m_bagc, m_bilgi);
    QVERIFY(w.benihatirla->isChecked());
    QCOMPARE(w.adi->text(), QStringLiteral("ALI"));
    QCOMPARE(w.sifre->text(), QStringLiteral("1234"));
}

void TstGirisFormu::buyukHarfYazilir()
{
    Tgirisform w(m_bagc, m_bilgi);
    w.show();
    typeText(w.adi, QStringLiteral("ali"));
    QCOMPARE(w.adi->text(), QStringLiteral("ALI"));
    // Lower-case i becomes a plain I, not the dotted capital, so "şifre" reads "ŞIFRE".
    typeText(w.sifre, QStringLiteral("şifre"));
    QCOMPARE(w.sifre->text(), QStringLiteral("ŞIFRE"));
    // The password box shows a "*" for every character.
    QCOMPARE(w.sifre->displayText(), QStringLiteral("*****"));
}

void TstGirisFormu::deneme_data()
{
    QTest::addColumn<QJsonValue>("cevap");
    QTest::addColumn<QString>("sifre");
    QTest::addColumn<bool>("hatirla");
    QTest::addColumn<bool>("cariSecildi");
    QTest::addColumn<bool>("girildi");
    QTest::addColumn<bool>("surecBitti");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<int>("guncelleme");   // version handed to the update, 0 = none
    QTest::addColumn<bool>("istekFormu");
    QTest::addColumn<bool>("ayarYazildi");

    const QString hatali = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
    // Columns per row: the record, the typed password, the remember box and the selection answer,
    // then the expected outcomes. "bayi girer" is type 3, version 6, with the right password. The
    // login is accepted with no message and no update, and the settings are written.
    QTest::newRow("bayi girer") << kayit("ALI", "1234", 1, 3, 6, true) << "1234" << true
                                << true << true << false << "" << 0 << false << true;
    // 9999 against 1234 gives the wrong-password message and writes no settings.
    QTest::newRow("yanlış şifre") << kayit("ALI", "1234", 1, 3, 6, true) << "9999" << true
                                  << true << false << false << hatali << 0 << false << false;
    // The server's "Ali" does not match the typed "ALI", so the name check is case-sensitive.
    QTest::newRow("sunucuda karışık harf") << kayit("Ali", "1234", 1, 3, 6, true) << "1234"
                                           << true << true << false << false << hatali << 0
                                           << false << false;
    // The same message as a wrong password; the login is still written.
    QTest::newRow("pasif hesap") << kayit("ALI", "1234", 0, 3, 6, true) << "1234" << false
                                 << true << false << false << hatali << 0 << false << true;
    // Version 5 is handed to the update and the login still succeeds. "sürüm 7" also shows that
    // type 4 needs no customer selection.
    QTest::newRow("sürüm 5") << kayit("ALI", "1234", 1, 3, 5, true) << "1234" << true << true
                             << true << false << "" << 5 << false << true;
    QTest::newRow("sürüm 7") << kayit("ALI", "1234", 1, 4, 7, true) << "1234" << true << true
                             << true << false << "" << 7 << false << true;
    // An unknown computer writes no settings, opens the request form and ends the process, without
    // a login.
    QTest::newRow("bilinmeyen bilgisayar") << kayit("ALI", "1234", 1, 3, 6, false) << "1234"
                                           << true << true << false << true << "" << 0 << true
                                           << false;
    QTest::newRow("satıcı cari seçer") << kayit("ALI", "1234", 1, 1, 6, true) << "1234" << true
                                       << true << true << false << "" << 0 << false << true;
    // Type 2 with the selection refused: no login and a process end, yet the settings file is
    // already written.
    QTest::newRow("satıcı vazgeçer") << kayit("ALI", "1234", 1, 2, 6, true) << "1234" << true
                                     << false << false << true << "" << 0 << false << true;
}

void TstGirisFormu::deneme()
{
    QFETCH(QJsonValue, cevap);
    QFETCH(QString, sifre);
    QFETCH(bool, hatirla);
    QFETCH(bool, cariSecildi);
    QFETCH(bool, girildi);
    QFETCH(bool, surecBitti);
    QFETCH(QString, mesaj);
    QFETCH(int, guncelleme);
    QFETCH(bool, istekFormu);
    QFETCH(bool, ayarYazildi);

    // The fake server answers the single BuyukGetir call with the row's record.
    m_sunucu.setResult(QStringLiteral("BuyukGetir"), QJsonArray{cevap});
    m_cariSecildi = cariSecildi;
    Tgirisform w(m_bagc, m_bilgi);
    w.show();
    // Set after construction, so it overrides whatever the window read from ayar.ini.
    w.benihatirla->setChecked(hatirla);
    dene(w, QStringLiteral("ALI"), sifre);

    QCOMPARE(w.result() == QDialog::Accepted, girildi);
    QCOMPARE(m_surecBitti > 0, surecBitti);
    QCOMPARE(m_mesajlar.join(QLatin1Char('|')), mesaj);
    QCOMPARE(m_guncellemeler, guncelleme ? QList<int>{guncelleme} : QList<int>{});
    QCOMPARE(m_istekFormlari.size(), istekFormu ? 1 : 0);
    if (istekFormu) {
        // The id parameter is empty because init leaves the computer ID empty.
        QCOMPARE(m_istekFormlari.first(),
                 QStringLiteral("http://127.0.0.1:8080/formmailgonder.aspx?carino=0"
                                "&kullanici= &id="));
    }
    const int tip = m_bilgi.MusteriTipi();
    // Customer types 1 and 2 go through the customer selection exactly once; other types skip it.
    QCOMPARE(m_cariSecimleri, (tip == 1 || tip == 2) ? 1 : 0);
    QCOMPARE(QFile::exists(ayarDosyasi()), ayarYazildi);
    if (ayarYazildi) {
        // Name and password are written whatever the box says; reading honours it.
        QFile f(ayarDosyasi());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString metin = QString::fromUtf8(f.readAll());
        QVERIFY2(metin.contains(QStringLiteral("isim=ALI")), qPrintable(metin));
        QVERIFY2(metin.contains(QStringLiteral("sifre=") + sifre), qPrintable(metin));
        QVERIFY2(metin.contains(QStringLiteral("hatırla=") + (hatirla ? "1" : "0")),
                 qPrintable(metin));
    }
    // The computer ID went to the server; the record was copied into the session.
    QCOMPARE(m_sunucu.calls(QStringLiteral("BuyukGetir")).size(), 1);
    // The session takes the record's name even when the attempt fails, as in the "Ali" row.
    QCOMPARE(m_bilgi.ADI(), cevap.toObject().value("fields").toObject().value("FADI").toString());
    if (!girildi && !surecBitti) {
        // Back to idle: the user may try again.
        QCOMPARE(w.Button1->text(), QStringLiteral("Giriş!"));
        QVERIFY(w.Button1->isEnabled());
        QVERIFY(!w.denemede());
    }
}

void TstGirisFormu::sunucuYok()
{
    // Starting and stopping a server gives a port with nothing listening on it.
    RecordingServer kapali;
    QVERIFY(kapali.start());
    const quint16 port = kapali.port();
    kapali.stop();
    m_bagc.setPort(QString::number(port));
    // Both the connection and the environment point at the closed port. The environment is set
    // back right after the attempt, so later tests reach the fake server.
    qputenv("ORVAN_APP_SERVER_PORT", QByteArray::number(port));
    Tgirisform w(m_bagc, m_bilgi);
    w.show();
    dene(w, QStringLiteral("ALI"), QStringLiteral("1234"));
    qputenv("ORVAN_APP_SERVER_PORT", QByteArray::number(m_sunucu.port()));
    // A refused connection gives one message, no settings file and no process end, and hands the
    // button back for another try.
    QCOMPARE(m_mesajlar, QStringList{QStringLiteral("Bağlantı Kurulamadı !")});
    QCOMPARE(w.Button1->text(), QStringLiteral("Giriş!"));
    QVERIFY(w.Button1->isEnabled());
    QCOMPARE(m_surecBitti, 0);
    QVERIFY(!QFile::exists(ayarDosyasi()));
}

void TstGirisFormu::sunucuHatasi()
{
    // The server's own text first, in a plain box, then the failure of the login.
    m_sunucu.setError(QStringLiteral("BuyukGetir"), QStringLiteral("Veritabanı kapalı"));
    Tgirisform w(m_bagc, m_bilgi);
    w.show();
    dene(w, QStringLiteral("ALI"), QStringLiteral("1234"));
    // Order matters: the server's own text comes first, then the login failure.
    QCOMPARE(m_mesajlar, (QStringList{QStringLiteral("Veritabanı kapalı"),
                                      QStringLiteral("Bağlantı Kurulamadı !")}));
    QVERIFY(w.Button1->isEnabled());
    QCOMPARE(m_surecBitti, 0);
}

void TstGirisFormu::bosKutularUyarir_data()
{
    // true: the box really opens and a timer closes it.
    QTest::addColumn<bool>("gercekKutu");   // the message box on screen, not answered
    QTest::addColumn<int>("tus");
    QTest::newRow("yanıtlanan kutu, Return") << false << int(Qt::Key_Return);
    QTest::newRow("ekrandaki kutu, Return") << true << int(Qt::Key_Return);
    QTest::newRow("ekrandaki kutu, Enter") << true << int(Qt::Key_Enter);
}

void TstGirisFormu::bosKutularUyarir()
{
    // Enter in an empty box warns once and sounds once, whether the warning is
    // answered for the test or shown on screen and closed: every sound the
    // program makes for it is counted, of any type.
    QFETCH(bool, gercekKutu);
    QFETCH(int, tus);
    Tgirisform w(m_bagc, m_bilgi);
    w.show();
    QList<MesajTipi> sesler;
    setMesajSesi([&sesler](MesajTipi tip) { sesler << tip; });
    QTimer kapatici;
    if (gercekKutu) {
        // An empty responder lets the real message box open. keyClick stays inside its modal loop
        // until the timer clicks the default button.
        setMesajKutusuResponder({});
        connect(&kapatici, &QTimer::timeout, this, [this] {
            if (auto *kutu = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_mesajlar << kutu->text();
                kutu->defaultButton()->click();
            }
        });
        // Polls every 10 ms for the modal box.
        kapatici.start(10);
    }
    QTest::keyClick(w.adi, Qt::Key(tus));
    QTest::keyClick(w.sifre, Qt::Key(tus));
    kapatici.stop();
    setMesajSesi({});
    // Puts back the recording responder from initTestCase for the tests that follow.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return SonucTamam;
    });
    QCOMPARE(m_mesajlar, (QStringList{QStringLiteral("Lütfen kullanıcı adını giriniz !"),
                                      QStringLiteral("Lütfen kullanıcı şifresini giriniz !")}));
    // One beep per warning.
    QCOMPARE(sesler, (QList<MesajTipi>{MesajTipi::Uyari, MesajTipi::Uyari}));
    // Empty boxes stop the attempt before any server call.
    QVERIFY(m_sunucu.calls().isEmpty());
    QCOMPARE(w.Button1->text(), QStringLiteral("Giriş"));
}

void TstGirisFormu::varsayilanDevirlerKapali_data()
{
    QTest::addColumn<QJsonValue>("cevap");
    QTest::newRow("satıcı") << kayit("ALI", "1234", 1, 1, 6, true);
    QTest::newRow("bilinmeyen bilgisayar") << kayit("ALI", "1234", 1, 3, 6, false);
}

void TstGirisFormu::varsayilanDevirlerKapali()
{
    // Without the windows of the program, the login's own hand-offs fail closed:
    // no customer chosen is no login for a salesperson, and nothing is opened in
    // a browser for an unknown computer.
    QFETCH(QJsonValue, cevap);
    // Keeps the test's hand-offs and swaps in the program's own. Both are put back after the
    // attempt.
    const GirisDevirleri testinkiler = girisDevirleri();
    girisDevirleri() = m_varsayilanDevirler;
    QList<QUrl> acilanlar;
    // Catches any URL the program would open in a browser.
    setKabukAcici([&acilanlar](const QUrl &adres) {
        acilanlar << adres;
        return true;
    });
    m_sunucu.setResult(QStringLiteral("BuyukGetir"), QJsonArray{cevap});
    Tgirisform w(m_bagc, m_bilgi);
    w.show();
    dene(w, QStringLiteral("ALI"), QStringLiteral("1234"));
    setKabukAcici({});
    girisDevirleri() = testinkiler;

    QVERIFY(w.result() != QDialog::Accepted);
    // Both rows end the process once: one through the salesperson with no customer chosen, the
    // other through the unknown computer.
    QCOMPARE(m_surecBitti, 1);
    QVERIFY(acilanlar.isEmpty());
}

QTEST_MAIN(TstGirisFormu)
#include "tst_girisformu.moc"
