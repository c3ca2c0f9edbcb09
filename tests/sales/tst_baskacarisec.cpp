// The main window's salesperson entries as the program wires them, against a
// recording fake server: "Başka Cari Seç" opens the customer selection and then
// brings the header, the basket and the stock list over to the chosen customer;
// "Raporlar" opens the report window on a connection of its own.

#include "account/modalgosterim.h"
#include "app/anapencere.h"
#include "app/girisdevirleri.h"
#include "basket/sepetsayfasi.h"
#include "catalogue/stoklistesisayfasi.h"
#include "catalogue/yenistoklarsayfasi.h"
#include "app/mesajkutusu.h"
#include "app/sayfayukleme.h"
#include "istemcikurulumu.h"
#include "recordingserver.h"
#include "sales/raporform.h"
#include "sales/seccari.h"
#include "server/await.h"
#include "server/baglan.h"
#include "widgets/badgetabwidget.h"
#include "widgets/buyukharfedit.h"
#include "widgets/grid.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace orvan;
using namespace orvan::test;

namespace {

const char *bosSepet =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
    "<FIELDS><FIELD attrname=\"SIRANO\" fieldtype=\"i4\"/><FIELD attrname=\"SEC\" "
    "fieldtype=\"i4\"/><FIELD attrname=\"TUTAR\" fieldtype=\"r8\"/></FIELDS><PARAMS/>"
    "</METADATA><ROWDATA/></DATAPACKET>";

} // namespace

class TstBaskaCariSec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void baskaCariSec();
    void eskiAramaYeniCariyeUlasmaz();
    void basarisizYuklemeEskiCariyiGostermez();
    void raporlar();
    void bakiyeleriGosterOturumuDegistirmez();

private:
    void sunucuyaBagla(TForm1 &w);
    // The customer selection window, once open, lists the customers and chooses
    // the second one (15).
    void ikinciCariSecilecek();

    RecordingServer m_sunucu;
    QStringList m_genelHatalar;
};

void TstBaskaCariSec::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    setBaglanWait([](int) {});
    setGeneralErrorReport([this](const QString &t) { m_genelHatalar << t; });
    QVERIFY(m_sunucu.start());
    m_sunucu.setResult("SepetSayisi", QJsonArray{2});
    m_sunucu.setResult(
        "TusSonuclariVer",
        QJsonArray{QJsonObject{{"type", "baglantiu.TTusSonuclari"},
                               {"id", 1},
                               {"fields", QJsonObject{{"FAlindi", 1}, {"FSevkEdildi", 4}}}}});
    m_sunucu.setResult(
        "CariAra",
        QJsonArray{RecordingServer::table(
            {"CARINO", "CARIKOD", "CARIADI"}, {6, 26, 26},
            {QJsonArray{12, "120.01.1012", "YILDIZ YEDEK PARÇA"},
             QJsonArray{15, "120.01.1015", "A&B OTO #2"}})});
    m_sunucu.setResult("SepetVer2", QJsonArray{QString::fromLatin1(bosSepet)});
    // The tab badges, asked anew after every change of customer.
    m_sunucu.setResult("BalonGetir",
                       QJsonArray{RecordingServer::table(
                           {"SEPET", "YENI", "KAMPANYA", "X", "BAKIYE"}, {6, 6, 6, 6, 7},
                           {QJsonArray{3, 0, 0, 0, 0.0}})});
}

void TstBaskaCariSec::cleanupTestCase()
{
    // Works still running (the badges of the last customer chosen) report to this
    // object: they end before it and the fake server go away.
    waitForBackgroundTasks();
    setGeneralErrorReport({});
}

void TstBaskaCariSec::sunucuyaBagla(TForm1 &w)
{
    w.bagc().setHostName(QStringLiteral("127.0.0.1"));
    w.bagc().setPort(QString::number(m_sunucu.port()));
    w.sbilgi().setMusteriTipi(1);
    w.sbilgi().setADI(QStringLiteral("SATICI"));
    w.sbilgi().setCARINO(12);
    w.sbilgi().setCariAdi(QStringLiteral("YILDIZ YEDEK PARÇA"));
    w.sbilgi().setSaticiAdi(QStringLiteral("AHMET YILMAZ"));
    w.RolDuzeniUygula();
}

void TstBaskaCariSec::ikinciCariSecilecek()
{
    QTimer::singleShot(0, this, [] {
        auto *p = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        QVERIFY(p);
        p->CariAraListele();
        p->grid()->setFocusedRecord(1);
        p->CariSec();
    });
}

void TstBaskaCariSec::baskaCariSec()
{
    TForm1 w;
    sayfalariBagla(w);
    sunucuyaBagla(w);
    auto *stokListesi = w.sayfaKabi(Sayfa::StokListesi)->findChild<StokListesiSayfasi *>();
    QVERIFY(stokListesi);
    DataSet &stok = stokListesi->stok();
    stok.setFields({{QStringLiteral("ADI"), FieldType::String, 20, 0, {}}});
    stok.setString(stok.appendRecord(), 0, QStringLiteral("FREN BALATASI"));
    stokListesi->grid()->refresh();
    w.sayfaBasligiYaz(Sayfa::StokListesi, QStringLiteral("1=Stok Listesi"));
    w.sayfaGoster(Sayfa::Sepet);
    w.araedit->setText(QStringLiteral("FREN"));
    m_sunucu.clearCalls();

    bool secimAcildi = false;
    QTimer::singleShot(0, this, [&] {
        auto *p = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        QVERIFY(p);
        secimAcildi = p->dugme(1)->text() == "2" && p->dugme(7)->text() == "4";
        p->CariAraListele();
        p->grid()->setFocusedRecord(1);
        p->CariSec();
    });
    w.musteritus->click();

    QVERIFY(secimAcildi);
    QCOMPARE(w.sbilgi().CARINO(), 15);
    QCOMPARE(w.cariadilbl->text(), QStringLiteral("A&B OTO #2"));
    QCOMPARE(w.kullanicilbl->text(), QStringLiteral("SATICI"));
    const QVector<RecordedCall> sepet = m_sunucu.calls("SepetVer2");
    QCOMPARE(sepet.size(), 1);
    QCOMPARE(sepet.at(0).parameters.at(0).toInt(), 15);
    QCOMPARE(stok.recordCount(), 0);
    QCOMPARE(w.sayfaBasligi(Sayfa::StokListesi), QStringLiteral("0=Stok Listesi"));
    QVERIFY(w.sayfaGorunur(Sayfa::StokListesi));
    QCOMPARE(w.sayfalar()->currentWidget(), w.sayfaKabi(Sayfa::StokListesi));
    QCOMPARE(w.araedit->selectedText(), QStringLiteral("FREN"));

    // Closed without a choice: the customer stays, the refresh still runs.
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    w.musteritus->click();
    QCOMPARE(w.sbilgi().CARINO(), 15);
    QCOMPARE(m_sunucu.calls("SepetVer2").size(), 2);
    // The badges of the chosen customer were asked for once (not after the close).
    QTRY_COMPARE(m_sunucu.calls("BalonGetir").size(), 1);
    QVERIFY2(m_genelHatalar.isEmpty(), qPrintable(m_genelHatalar.join('\n')));
}

void TstBaskaCariSec::eskiAramaYeniCariyeUlasmaz()
{
    // A search started for one customer and answered only after the salesperson
    // chose another: its rows (the first customer's prices) never reach the new
    // customer's stock list. The tab badges are asked anew for the new customer
    // and the basket note written for the first one is cleared.
    QSemaphore cevapVer;
    m_sunucu.setHandler("StokAraGetirOrvan", [&cevapVer](const QJsonArray &) {
        cevapVer.tryAcquire(1, 10000);   // the answer waits until the switch is done
        return QJsonArray{QString::fromLatin1(
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
            "<METADATA><FIELDS><FIELD attrname=\"STOK_STOKNO\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"ADI\" fieldtype=\"string\" WIDTH=\"20\"/>"
            "<FIELD attrname=\"FIYAT\" fieldtype=\"r8\"/></FIELDS><PARAMS/></METADATA>"
            "<ROWDATA><ROW STOK_STOKNO=\"7\" ADI=\"FREN BALATASI\" FIYAT=\"99.5\"/>"
            "</ROWDATA></DATAPACKET>")};
    });

    TForm1 w;
    sayfalariBagla(w);
    sunucuyaBagla(w);
    auto *stokListesi = w.sayfaKabi(Sayfa::StokListesi)->findChild<StokListesiSayfasi *>();
    auto *sepet = w.sayfaKabi(Sayfa::Sepet)->findChild<SepetSayfasi *>();
    QVERIFY(stokListesi && sepet);
    sepet->aciklamagir()->setPlainText(QStringLiteral("YILDIZ için: cumartesi teslim"));
    m_sunucu.clearCalls();

    QSignalSpy bitti(stokListesi, &StokListesiSayfasi::aramaBitti);
    stokListesi->stokAra(QStringLiteral("FREN"));
    QTRY_COMPARE(m_sunucu.calls("StokAraGetirOrvan").size(), 1);

    ikinciCariSecilecek();
    QSignalSpy rozetler(&w, &TForm1::rozetlerYenilendi);
    w.musteritus->click();
    QCOMPARE(w.sbilgi().CARINO(), 15);
    QCOMPARE(sepet->aciklamagir()->toPlainText(), QString());

    cevapVer.release();
    QVERIFY(bitti.count() > 0 || bitti.wait(10000));
    QCOMPARE(bitti.last().at(0).toBool(), false);   // no connection failure reported
    QCOMPARE(stokListesi->stok().recordCount(), 0);
    QCOMPARE(w.sayfaBasligi(Sayfa::StokListesi), QStringLiteral("0=Stok Listesi"));

    // The badges of the new customer, asked with its number.
    QVERIFY(rozetler.count() > 0 || rozetler.wait(10000));
    const QVector<RecordedCall> balon = m_sunucu.calls("BalonGetir");
    QCOMPARE(balon.size(), 1);
    QCOMPARE(balon.first().parameters.at(0).toObject().value("fields").toObject()
                 .value("FCARINO").toInt(), 15);
    QCOMPARE(w.sayfaBasligi(Sayfa::Sepet), QStringLiteral("3=Sepet"));
    QVERIFY2(m_genelHatalar.isEmpty(), qPrintable(m_genelHatalar.join('\n')));
    m_sunucu.setResult("StokAraGetirOrvan", QJsonArray{});
}

void TstBaskaCariSec::basarisizYuklemeEskiCariyiGostermez()
{
    // Customer 12's basket (one selected line) and new-stock rows are on screen.
    // After the switch to 15 the basket load and the new-stock load fail: every
    // view is empty at once and stays so, and nothing is sent for 15 with what
    // was 12's (no order, no basket deletion, no line).
    const QString sepet12 = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"SIRANO\" fieldtype=\"i4\"/><FIELD attrname=\"SEC\" "
        "fieldtype=\"i4\"/><FIELD attrname=\"STOKNO\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"TUTAR\" fieldtype=\"r8\"/><FIELD attrname=\"INDIRIMTUTAR\" "
        "fieldtype=\"r8\"/><FIELD attrname=\"VERGITUTARI\" fieldtype=\"r8\"/></FIELDS>"
        "<PARAMS/></METADATA><ROWDATA><ROW SIRANO=\"5\" SEC=\"1\" STOKNO=\"7\" "
        "TUTAR=\"1200\" INDIRIMTUTAR=\"104.4\" VERGITUTARI=\"219.12\"/></ROWDATA>"
        "</DATAPACKET>");
    m_sunucu.setResult("SepetVer2", QJsonArray{sepet12});
    QStringList mesajlar;
    setMesajKutusuResponder([&mesajlar](const MesajKutusuIstek &istek) {
        mesajlar << istek.metin;
        return int(SonucEvet);
    });

    TForm1 w;
    sayfalariBagla(w);
    sunucuyaBagla(w);
    w.resize(1280, 800);
    w.show();
    auto *sepet = w.sayfaKabi(Sayfa::Sepet)->findChild<SepetSayfasi *>();
    auto *yeniler = w.sayfaKabi(Sayfa::YeniStoklar)->findChild<YeniStoklarSayfasi *>();
    QVERIFY(sepet && yeniler);
    sepet->SepetYukle();
    QCOMPARE(sepet->sepet().recordCount(), 1);
    QCOMPARE(sepet->geneltoplaml()->text(), QStringLiteral("1.314,72"));
    DataSet &yeni = yeniler->veri();
    yeni.setFields({{QStringLiteral("STOK_STOKNO"), FieldType::Int32},
                    {QStringLiteral("FIYAT"), FieldType::Float}});
    const int satir = yeni.appendRecord();
    yeni.setInt(satir, 0, 7);
    yeni.setDouble(satir, 1, 99.5);
    yeniler->grid()->refresh();
    sepet->lbluyarbakiye()->setText(QStringLiteral("Vadesi geçmiş bakiye var"));

    m_sunucu.setError("SepetVer2", QStringLiteral("veritabanı kilitli"));
    m_sunucu.setError("YenilerVer2", QStringLiteral("veritabanı kilitli"));
    m_sunucu.clearCalls();
    m_genelHatalar.clear();
    ikinciCariSecilecek();
    w.musteritus->click();
    QCOMPARE(w.sbilgi().CARINO(), 15);
    QCOMPARE(m_genelHatalar, QStringList{QStringLiteral("veritabanı kilitli")});

    QCOMPARE(sepet->sepet().recordCount(), 0);
    QCOMPARE(sepet->geneltoplaml()->text(), QStringLiteral("0,00"));
    QCOMPARE(sepet->lbluyarbakiye()->text(), QString());
    QCOMPARE(w.sayfaBasligi(Sayfa::Sepet), QStringLiteral("0=Sepet"));
    QCOMPARE(yeni.recordCount(), 0);

    // The new-stock page shown: its load fails and leaves it empty, with its message.
    QSignalSpy bitti(yeniler->yukleme(), &SayfaYukleme::bitti);
    w.sayfaGoster(Sayfa::YeniStoklar);
    QVERIFY(bitti.count() > 0 || bitti.wait(10000));
    QCOMPARE(yeni.recordCount(), 0);
    QTRY_COMPARE(m_genelHatalar.size(), 2);
    QCOMPARE(m_genelHatalar.last(), QStringLiteral("veritabanı kilitli"));
    w.sayfaGoster(Sayfa::Sepet);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    QVERIFY(w.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/cari_degisti_yukleme_basarisiz.png")));

    // "Gönder" and "Hepsini Sil" act on no basket: nothing goes to the server.
    mesajlar.clear();
    sepet->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    sepet->HepsiniSil();
    QCOMPARE(mesajlar, QStringList{QStringLiteral("Gönderilecek Parça Yok ")});
    for (const char *yontem : {"SiparisKaydet", "SepetHepsiniSil", "SepetEkle2"})
        QVERIFY2(m_sunucu.calls(QString::fromLatin1(yontem)).isEmpty(), yontem);

    setMesajKutusuResponder({});
    m_sunucu.setResult("SepetVer2", QJsonArray{QString::fromLatin1(bosSepet)});
    m_sunucu.setResult("YenilerVer2", QJsonArray{});
    m_genelHatalar.clear();
}

void TstBaskaCariSec::raporlar()
{
    TForm1 w;
    sayfalariBagla(w);
    sunucuyaBagla(w);
    bool acildi = false;
    bool kendiBaglantisi = false;
    QTimer::singleShot(0, this, [&] {
        auto *p = qobject_cast<Traporform *>(QApplication::activeModalWidget());
        QVERIFY(p);
        acildi = p->windowTitle() == QLatin1String("Raporlar")
                 && (p->windowState() & Qt::WindowMaximized);
        m_sunucu.setResult("RaporAlinanSiparisler",
                           QJsonArray{RecordingServer::table({"SATICIADI", "TUTAR"}, {26, 7},
                                                             {QJsonArray{"AHMET YILMAZ", 10}})});
        const int oncekiBaglantilar = m_sunucu.connectionCount();
        p->Button1Click();
        kendiBaglantisi = m_sunucu.connectionCount() > oncekiBaglantilar
                          && !w.bagc().isOpen() && p->siparis().recordCount() == 1;
        p->close();
    });
    w.R1->trigger();
    QVERIFY(acildi);
    QVERIFY(kendiBaglantisi);
}

void TstBaskaCariSec::bakiyeleriGosterOturumuDegistirmez()
{
    // The login's hand-off with the balances window of the program: the balances
    // of the row's customer, the salesperson's own customer unchanged.
    TForm1 w;
    sayfalariBagla(w);
    sunucuyaBagla(w);
    m_sunucu.setResult("BakiyelerVer2",
                       QJsonArray{RecordingServer::table({"STOKNO", "MIKTAR"}, {6, 7}, {})});
    m_sunucu.clearCalls();
    m_genelHatalar.clear();
    QString bakiyePenceresi;
    setModalGosterici([&](QDialog &pencere) {
        bakiyePenceresi = pencere.metaObject()->className();
        return int(QDialog::Rejected);
    });
    QTimer::singleShot(0, this, [&] {
        auto *p = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        QVERIFY(p);
        p->CariAraListele();
        p->grid()->setFocusedRecord(1);
        p->findChild<QAction *>("B1")->trigger();
        p->close();
    });
    QVERIFY(!girisDevirleri().cariSecimiAc(&w, w.bagc(), w.sbilgi()));
    setModalGosterici({});

    QVERIFY2(m_genelHatalar.isEmpty(), qPrintable(m_genelHatalar.join('\n')));
    QVERIFY(!bakiyePenceresi.isEmpty());
    QCOMPARE(w.sbilgi().CARINO(), 12);
    QCOMPARE(w.sbilgi().CariAdi(), QStringLiteral("YILDIZ YEDEK PARÇA"));
    const QVector<RecordedCall> bakiye = m_sunucu.calls("BakiyelerVer2");
    QCOMPARE(bakiye.size(), 1);
    QCOMPARE(bakiye.at(0).parameters.at(0).toInt(), 15);
}

QTEST_MAIN(TstBaskaCariSec)
#include "tst_baskacarisec.moc"
