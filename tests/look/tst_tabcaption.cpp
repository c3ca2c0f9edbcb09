/*
 * Checks orvan::captionSplit, which splits a tab caption of the form "number=title" into the
 * integer sayi and the string baslik. The split_data rows pin down how the part before the first
 * "=" is read: a plain decimal integer, signed or surrounded by spaces, is accepted, while
 * decimals, hex, trailing letters or values beyond 32 bits give 0. In every one of these cases the
 * title after the "=" is still kept. longTitles checks the 100-character cut on titles that follow
 * a number, and that the cut never splits a surrogate pair.
 */
#include "widgets/tabcaption.h"

#include <QtTest>

using orvan::captionSplit;

class TabCaptionTest : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void longTitles();
};

void TabCaptionTest::split_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("sayi");
    QTest::addColumn<QString>("baslik");

    QTest::newRow("count") << "12=Sepet" << 12 << "Sepet";
    QTest::newRow("zero count") << "0=Sepet" << 0 << "Sepet";
    QTest::newRow("plain title") << "Stok Listesi" << 0 << "Stok Listesi";
    QTest::newRow("turkish title") << "7=Kampanyalı" << 7 << "Kampanyalı";
    // Letters before "=" give sayi 0, yet the caption is still split at the "=".
    QTest::newRow("letters before =") << "abc=Sepet" << 0 << "Sepet";
    // A balance count with decimals shows no badge rather than a cut number.
    QTest::newRow("decimal point") << "1.5=Bakiyeler" << 0 << "Bakiyeler";
    QTest::newRow("decimal comma") << "1,5=Bakiyeler" << 0 << "Bakiyeler";
    QTest::newRow("digits then letters") << "12a=Sepet" << 0 << "Sepet";
    QTest::newRow("empty count") << "=Sepet" << 0 << "Sepet";
    QTest::newRow("empty title") << "12=" << 12 << "";
    // Only the first "=" splits the caption; any later ones stay in baslik.
    QTest::newRow("second = kept in title") << "3=A=B" << 3 << "A=B";
    QTest::newRow("spaces around count") << " 4 =Yeni Stoklar" << 4 << "Yeni Stoklar";
    QTest::newRow("negative") << "-2=Sepet" << -2 << "Sepet";
    // 99999999999 does not fit in 32 bits, so the result is 0 rather than a wrapped value.
    QTest::newRow("beyond 32 bits") << "99999999999=Sepet" << 0 << "Sepet";
    QTest::newRow("hex is no count") << "0x1F=Sepet" << 0 << "Sepet";
    QTest::newRow("empty caption") << "" << 0 << "";
    QTest::newRow("just =") << "=" << 0 << "";
}

void TabCaptionTest::split()
{
    QFETCH(QString, caption);
    QFETCH(int, sayi);
    QFETCH(QString, baslik);
    const orvan::TSonuc sonuc = captionSplit(caption);
    QCOMPARE(sonuc.sayi, sayi);
    QCOMPARE(sonuc.baslik, baslik);
}

void TabCaptionTest::longTitles()
{
    const QString title150 = QString(150, QLatin1Char('x'));
    // After "=" the title is cut to 100 characters.
    QCOMPARE(captionSplit(QStringLiteral("5=") + title150).baslik, title150.left(100));
    QCOMPARE(captionSplit(QStringLiteral("5=") + title150).sayi, 5);
    // A caption without a count is shown whole.
    QCOMPARE(captionSplit(title150).baslik, title150);

    // The cut never leaves half of a character outside the basic plane.
    const QString car = QString::fromUtf8("\xF0\x9F\x9A\x97");   // two UTF-16 units
    const QString title = QString(99, QLatin1Char('y')) + car + QStringLiteral("zz");
    const QString cut = captionSplit(QStringLiteral("1=") + title).baslik;
    // Ninety-nine "y" units followed by a two-unit character: a 100-unit cut would land between
    // the two halves, so the whole character is dropped and only the 99 units remain.
    QCOMPARE(cut, QString(99, QLatin1Char('y')));
}

QTEST_APPLESS_MAIN(TabCaptionTest)
#include "tst_tabcaption.moc"
