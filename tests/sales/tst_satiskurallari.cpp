// The salesperson tools' rules without a window: the search text, the counter
// captions, the info panel's texts, the report requests and their file names.

#include "sales/raporkurallari.h"
#include "sales/seccarikurallari.h"
#include "server/dataset/dataset.h"
#include "server/sonucbilgisi.h"
#include "server/tussonuclari.h"

#include <QtTest>

using namespace orvan;

// These rules are plain functions, so the test runs without a window or QApplication, through
// QTEST_APPLESS_MAIN.
class TstSatisKurallari : public QObject
{
    Q_OBJECT

private slots:
    void aramaMetni_data();
    void aramaMetni();
    void sayacMetinleri();
    void bakiyeMetni_data();
    void bakiyeMetni();
    void cariBilgileri();
    void raporIstekleri_data();
    void raporIstekleri();
    void topluAlacakSaticisi_data();
    void topluAlacakSaticisi();
    void dosyaAdiToplamdir();
    void tarihGeceYarisi();
};

void TstSatisKurallari::aramaMetni_data()
{
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("bos") << "" << "";
    QTest::newRow("yalniz bosluk") << "   " << "";
    QTest::newRow("noktasiz i") << QString::fromUtf8("KIRIKKALE ıı") << "KIRIKKALE ii";
    QTest::newRow("i once, sonra kirp") << QString::fromUtf8("  ıŞIK  ")
                                        << QString::fromUtf8("iŞIK");
    QTest::newRow("noktali I kalir") << QString::fromUtf8("İZMİR") << QString::fromUtf8("İZMİR");
    QTest::newRow("buyuk I kalir") << "IRMAK" << "IRMAK";
    QTest::newRow("ic bosluk kalir") << " A  B " << "A  B";
}

void TstSatisKurallari::aramaMetni()
{
    QFETCH(QString, kutu);
    QFETCH(QString, beklenen);
    QCOMPARE(cariAramaMetni(kutu), beklenen);
    // For every row, NoktasizIDuzelt must leave no U+0131 (dotless ı) in the text, whatever else
    // it keeps.
    QVERIFY(!NoktasizIDuzelt(kutu).contains(QChar(0x0131)));
}

void TstSatisKurallari::sayacMetinleri()
{
    // A zero or negative basket count gives an empty caption, so the button shows no number rather
    // than "0".
    QCOMPARE(sepetSayisiMetni(0), QString());
    QCOMPARE(sepetSayisiMetni(-3), QString());
    QCOMPARE(sepetSayisiMetni(1), QStringLiteral("1"));
    QCOMPARE(sepetSayisiMetni(1234), QStringLiteral("1234"));

    TTusSonuclari s;
    s.setAlindi(3);
    s.setOnaylandi(0);
    s.setGoruldu(5);
    s.setParcaliHazirlandi(7);
    s.setHazirlandi(11);
    s.setSevkEdildi(13);
    // The six captions come in the order Alındı, Onaylandı, Görüldü, Parçalı Hazırlandı,
    // Hazırlandı, Sevk Edildi. Unlike the basket count, a zero state count still reads "0".
    QCOMPARE(durumSayilariMetinleri(s),
             (QVector<QString>{"3", "0", "5", "7", "11", "13"}));
}

void TstSatisKurallari::bakiyeMetni_data()
{
    QTest::addColumn<double>("tutar");
    QTest::addColumn<QString>("durum");
    QTest::addColumn<QString>("yerel");
    QTest::addColumn<QString>("beklenen");
    // The balance uses the locale's grouping and exactly two decimals, then a space and the DURUM
    // letter. 1234567.891 rounds to 1.234.567,89 in Turkish, and an empty DURUM still leaves the
    // trailing space.
    QTest::newRow("turkce") << 1234567.891 << "B" << "tr_TR" << "1.234.567,89 B";
    QTest::newRow("ingilizce") << 1234567.891 << "A" << "en_US" << "1,234,567.89 A";
    QTest::newRow("sifir, bos durum") << 0.0 << "" << "tr_TR" << "0,00 ";
    QTest::newRow("eksi") << -50.5 << "A" << "tr_TR" << "-50,50 A";
}

void TstSatisKurallari::bakiyeMetni()
{
    QFETCH(double, tutar);
    QFETCH(QString, durum);
    QFETCH(QString, yerel);
    QFETCH(QString, beklenen);
    QCOMPARE(orvan::bakiyeMetni(tutar, durum, QLocale(yerel)), beklenen);
}

void TstSatisKurallari::cariBilgileri()
{
    // A single record is built with eleven fields by index: 0–7 are the string fields in listed
    // order, then 8 TLBAKIYE, 9 VADE, 10 INDIRIM. VERGIDAIRESI (4) and TEL1 (7) are never set, so
    // they stay null.
    DataSet cariler;
    QVector<FieldDef> alanlar;
    for (const char *ad : {"CARIKOD", "CARIADI", "ILCE", "IL", "VERGIDAIRESI", "VERGINO",
                           "DURUM", "TEL1"})
        alanlar.append({QLatin1String(ad), FieldType::String, 50, 0, {}});
    alanlar.append({QStringLiteral("TLBAKIYE"), FieldType::Float, 0, 0, {}});
    alanlar.append({QStringLiteral("VADE"), FieldType::Int32, 0, 0, {}});
    alanlar.append({QStringLiteral("INDIRIM"), FieldType::Float, 0, 0, {}});
    cariler.setFields(alanlar);
    const int r = cariler.appendRecord();
    cariler.setString(r, 0, QStringLiteral("120.01.1001"));
    cariler.setString(r, 1, QStringLiteral("A&B OTO"));
    cariler.setString(r, 2, QStringLiteral("ÇANKAYA"));
    cariler.setString(r, 3, QStringLiteral("ANKARA"));
    cariler.setString(r, 5, QStringLiteral("123"));   // VERGIDAIRESI null
    cariler.setString(r, 6, QStringLiteral("B"));
    cariler.setDouble(r, 8, 9876.5);
    cariler.setInt(r, 9, 60);
    cariler.setDouble(r, 10, 1212.5);

    QMap<QString, QString> metin;
    const QVector<CariBilgiSatiri> satirlar = orvan::cariBilgileri(cariler, r, QLocale("tr_TR"));
    for (const CariBilgiSatiri &s : satirlar)
        metin[s.etiket] = s.metin;
    // cariBilgileri returns 19 labelled rows, from "carikod" first to "bakiye" last. The QMap
    // lookups below give an empty string for any label that is not among them.
    QCOMPARE(satirlar.size(), 19);
    QCOMPARE(satirlar.first().etiket, QStringLiteral("carikod"));
    QCOMPARE(satirlar.last().etiket, QStringLiteral("bakiye"));
    QCOMPARE(metin["carikod"], QStringLiteral("120.01.1001"));
    QCOMPARE(metin["cariadi"], QStringLiteral("A&B OTO"));
    // The district row joins ILCE and IL with a slash, and the tax row joins VERGIDAIRESI and
    // VERGINO the same way. So a null tax office still leaves the leading slash, "/123".
    QCOMPARE(metin["ilce"], QStringLiteral("ÇANKAYA/ANKARA"));
    QCOMPARE(metin["vergi"], QStringLiteral("/123"));
    QCOMPARE(metin["telefon1"], QString());          // null
    QCOMPARE(metin["email"], QString());             // not in the result at all
    QCOMPARE(metin["vade"], QStringLiteral("60"));
    // 9876.5 with DURUM "B" under tr_TR reads "9.876,50 B", the same two-decimal form as
    // bakiyeMetni.
    QCOMPARE(metin["bakiye"], QStringLiteral("9.876,50 B"));
    // A number other than the balance reads in the user's number format.
    QCOMPARE(metin["indirim"], QStringLiteral("1212,5"));
    // The en_US pass checks only the indirim row: the same 1212.5 now reads with a decimal point,
    // and it is still without grouping.
    for (const CariBilgiSatiri &s : orvan::cariBilgileri(cariler, r, QLocale("en_US"))) {
        if (s.etiket == QLatin1String("indirim"))
            QCOMPARE(s.metin, QStringLiteral("1212.5"));
    }
}

void TstSatisKurallari::raporIstekleri_data()
{
    QTest::addColumn<int>("giris");   // 0 Cari Özeti, 1 Alış Satış
    QTest::addColumn<QVariant>("carino");
    QTest::addColumn<bool>("var");
    QTest::addColumn<int>("raporno");
    QTest::addColumn<bool>("ikiTarih");
    // A request exists only for a positive integer CARINO. Zero, negative and a null QVariant (no
    // focused row) give none. The summary asks report 6 with one date, and Alış Satış asks report
    // 7 with two.
    QTest::newRow("ozet") << 0 << QVariant(1234) << true << 6 << false;
    QTest::newRow("ozet sifir") << 0 << QVariant(0) << false << 0 << false;
    QTest::newRow("ozet eksi") << 0 << QVariant(-2) << false << 0 << false;
    QTest::newRow("ozet odaksiz") << 0 << QVariant() << false << 0 << false;
    QTest::newRow("alis satis") << 1 << QVariant(55) << true << 7 << true;
    QTest::newRow("alis satis sifir") << 1 << QVariant(0) << false << 0 << false;
}

void TstSatisKurallari::raporIstekleri()
{
    QFETCH(int, giris);
    QFETCH(QVariant, carino);
    QFETCH(bool, var);
    QFETCH(int, raporno);
    QFETCH(bool, ikiTarih);
    const OdakCari odak{carino, QStringLiteral("AHMET YILMAZ")};
    const std::optional<RaporIstegi> istek =
        giris == 0 ? cariOzetiIstegi(odak) : cariAlisSatisIstegi(odak);
    QCOMPARE(istek.has_value(), var);
    if (!var)
        return;
    QCOMPARE(istek->raporno, raporno);
    QCOMPARE(istek->carino, carino.toInt());
    QCOMPARE(istek->saticiadi, QStringLiteral("AHMET YILMAZ"));
    QCOMPARE(istek->ikiTarih, ikiTarih);
}

void TstSatisKurallari::topluAlacakSaticisi_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("satici");
    // Type 1 sends the session's own ADI as the salesperson, and types 2 and 3 send ".". In every
    // case the report is 6, with carino 0 even though the session holds CARINO 77, and one date.
    QTest::newRow("satici") << 1 << "SATICI";
    QTest::newRow("mudur") << 2 << ".";
    QTest::newRow("bayi") << 3 << ".";
}

void TstSatisKurallari::topluAlacakSaticisi()
{
    QFETCH(int, tip);
    QFETCH(QString, satici);
    TSonucBilgisi oturum;
    oturum.setADI(QStringLiteral("SATICI"));
    oturum.setMusteriTipi(tip);
    oturum.setCARINO(77);
    const RaporIstegi istek = cariTopluAlacakIstegi(oturum);
    QCOMPARE(istek.raporno, 6);
    QCOMPARE(istek.carino, 0);
    QCOMPARE(istek.saticiadi, satici);
    QCOMPARE(istek.ikiTarih, false);
}

void TstSatisKurallari::dosyaAdiToplamdir()
{
    // The file name is "rapor" plus raporno plus carino: 6 + 1234 = 1240 gives rapor1240.pdf, and
    // with carino 0 it is simply rapor6.pdf.
    QCOMPARE(raporDosyaYolu("/ev/Belgeler", 6, 1234),
             QStringLiteral("/ev/Belgeler/rapor1240.pdf"));
    QCOMPARE(raporDosyaYolu("/ev/Belgeler", 6, 0), QStringLiteral("/ev/Belgeler/rapor6.pdf"));
    // Two reports whose numbers and customers add up alike share one file.
    QCOMPARE(raporDosyaYolu("/b", 7, 5), raporDosyaYolu("/b", 6, 6));
}

void TstSatisKurallari::tarihGeceYarisi()
{
    // Report dates are day counts with 1899-12-30 as day 0, so 2026-12-12 becomes 46368.0.
    QCOMPARE(raporTarihi(QDate(1899, 12, 30)), 0.0);
    QCOMPARE(raporTarihi(QDate(2026, 12, 12)), 46368.0);
}

QTEST_APPLESS_MAIN(TstSatisKurallari)
#include "tst_satiskurallari.moc"
