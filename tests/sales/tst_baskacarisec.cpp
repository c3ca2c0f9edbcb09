// The main window's salesperson entries as the program wires them, against a
// recording fake server: "Başka Cari Seç" opens the customer selection and then
// brings the header, the basket and the stock list over to the chosen customer;
// "Raporlar" opens the report window on a connection of its own.

#include "account/modalgosterim.h"
#include "app/anapencere.h"
#include "app/girisdevirleri.h"
#include "basket/sepetsayfasi.h"
#include "catalogue/stoklistesisayfasi.h"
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
    void raporlar();
    void bakiyeleriGosterOturumuDegistirmez();

private:
    void sunucuyaBagla(TForm1 &w);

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

    QTimer::singleShot(0, this, [] {
        auto *p = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        QVERIFY(p);
        p->CariAraListele();
        p->grid()->setFocusedRecord(1);
        p->CariSec();
    });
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
