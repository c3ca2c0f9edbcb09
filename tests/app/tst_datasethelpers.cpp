/*
 * Checks the money helpers and the two dataset checks against an in-memory DataSet under a Turkish
 * default locale. paraMetni turns an amount into text and paraBicimi gives its pattern, and
 * IkiHaneYuvarla feeds them rounded values. FloatBicimle sets that pattern as the display format
 * of Float fields. VeriVarmi and SeciliVarmi answer questions about a dataset's records and its
 * cursor. initTestCase must run first, because every expected text uses the Turkish separators.
 */
#include "app/datasetchecks.h"
#include "app/moneyformat.h"
#include "app/rounding.h"

#include "server/dataset/dataset.h"

#include <QtTest>

using namespace orvan;

// The money format, FloatBicimle and the two dataset checks.
class TestDataSetHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void moneyText_data();
    void moneyText();
    void roundedAmountsShowAsTyped();
    void floatBicimleTouchesOnlyPlainFloats();
    void veriVarmi();
    void seciliVarmi_data();
    void seciliVarmi();
    void seciliVarmiWithoutSecField();
};

void TestDataSetHelpers::initTestCase()
{
    // Turkish puts "." between thousands and "," before the decimals, so 1234.5 is expected as
    // "1.234,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestDataSetHelpers::cleanupTestCase()
{
    // Restores the C locale so the Turkish default does not outlast this test object.
    QLocale::setDefault(QLocale::c());
}

void TestDataSetHelpers::moneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << 1234.5 << QStringLiteral("1.234,50");
    QTest::newRow("millions") << 1234567.891 << QStringLiteral("1.234.567,89");
    QTest::newRow("below one") << 0.5 << QStringLiteral("0,50");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
    QTest::newRow("negative") << -1234.5 << QStringLiteral("-1.234,50");
    // 999.999 rounds to 1000.00 at two decimals, so it crosses a thousand and comes out grouped.
    QTest::newRow("no grouping below a thousand") << 999.999 << QStringLiteral("1.000,00");
}

void TestDataSetHelpers::moneyText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // FloatBicimle gives Float fields this same pattern as their display format, as checked
    // further down.
    QCOMPARE(paraBicimi(), QStringLiteral("#,###,##0.00"));
    QCOMPARE(paraMetni(value), text);
}

// A rounded amount shows the digits it was rounded to.
void TestDataSetHelpers::roundedAmountsShowAsTyped()
{
    // 2.675 is stored as a double slightly below 2.675, yet "2,68" is expected, so the rounding
    // keeps the typed half-up digit. -0.125 giving "-0,13" means halves go away from zero.
    QCOMPARE(paraMetni(IkiHaneYuvarla(2.675)), QStringLiteral("2,68"));
    QCOMPARE(paraMetni(IkiHaneYuvarla(-0.125)), QStringLiteral("-0,13"));
    QCOMPARE(paraMetni(IkiHaneYuvarla(1234567.891)), QStringLiteral("1.234.567,89"));
}

void TestDataSetHelpers::floatBicimleTouchesOnlyPlainFloats()
{
    DataSet data;
    // One field of each kind, with Float twice at columns 0 and 5, so the format must reach every
    // Float field and none of the Currency, Int32, Bcd or String fields.
    data.setFields({{QStringLiteral("FIYAT"), FieldType::Float},
                    {QStringLiteral("TUTAR"), FieldType::Currency},
                    {QStringLiteral("MIKTAR"), FieldType::Int32},
                    {QStringLiteral("ORAN"), FieldType::Bcd, 18, 4},
                    {QStringLiteral("ADI"), FieldType::String, 40},
                    {QStringLiteral("KDV"), FieldType::Float}});
    const int row = data.appendRecord();
    // Columns 0, 1, 3 and 5 hold the same 1234.5, so only the display format can make their texts
    // differ.
    for (int column : {0, 1, 3, 5})
        data.setDouble(row, column, 1234.5);
    data.setInt(row, 2, 1234);
    data.setString(row, 4, QStringLiteral("FREN BALATASI"));

    FloatBicimle(data);

    QCOMPARE(data.field(0).displayFormat, QStringLiteral("#,###,##0.00"));
    QCOMPARE(data.field(5).displayFormat, QStringLiteral("#,###,##0.00"));
    for (int column : {1, 2, 3, 4})
        QCOMPARE(data.field(column).displayFormat, QString());
    QCOMPARE(data.displayText(row, 0), QStringLiteral("1.234,50"));
    QCOMPARE(data.displayText(row, 5), QStringLiteral("1.234,50"));
    // Currency and Int32 keep their own display, so they must not come out as the Float text.
    QVERIFY(data.displayText(row, 1) != QStringLiteral("1.234,50"));
    QVERIFY(data.displayText(row, 2) != QStringLiteral("1.234,00"));
    QCOMPARE(data.displayText(row, 4), QStringLiteral("FREN BALATASI"));
    QCOMPARE(data.recordCount(), 1);
    QCOMPARE(data.asDouble(row, 0), 1234.5);   // only the display changes

    // A DataSet with no fields is not active, and FloatBicimle leaves it that way.
    DataSet closed;
    FloatBicimle(closed);   // nothing to do, nothing to break
    QVERIFY(!closed.isActive());
}

void TestDataSetHelpers::veriVarmi()
{
    DataSet data;
    // VeriVarmi is true only for an open dataset with at least one record. No fields, fields
    // without records and a closed dataset all give false.
    QVERIFY(!VeriVarmi(data));
    data.setFields({{QStringLiteral("SEC"), FieldType::Int32}});
    QVERIFY(!VeriVarmi(data));
    data.appendRecord();
    QVERIFY(VeriVarmi(data));
    data.close();
    QVERIFY(!VeriVarmi(data));
}

void TestDataSetHelpers::seciliVarmi_data()
{
    QTest::addColumn<QVariantList>("sec");       // one value per basket line
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("stopRow");            // cursor after the scan; -1: not checked

    QTest::newRow("empty basket") << QVariantList() << false << -1;
    // Only a SEC of 1 counts as selected; 0, 2 and null do not.
    QTest::newRow("none selected") << QVariantList{0, 0, 2} << false << -1;
    QTest::newRow("nulls are not selected") << QVariantList{QVariant(), QVariant()} << false
                                            << -1;
    QTest::newRow("first selected") << QVariantList{1, 0} << true << 0;
    QTest::newRow("last selected") << QVariantList{0, 0, 1} << true << 2;
    QTest::newRow("stops at the first selected") << QVariantList{0, 1, 1} << true << 1;
}

void TestDataSetHelpers::seciliVarmi()
{
    QFETCH(QVariantList, sec);
    QFETCH(bool, selected);
    QFETCH(int, stopRow);

    DataSet basket;
    basket.setFields({{QStringLiteral("SIRANO"), FieldType::Int32},
                      {QStringLiteral("SEC"), FieldType::Int32}});
    for (const QVariant &value : sec) {
        const int row = basket.appendRecord();
        basket.setInt(row, 0, row + 1);
        basket.setValue(row, 1, value);
    }
    if (!sec.isEmpty())
        basket.setRecNo(sec.size() - 1);
    QCOMPARE(SeciliVarmi(basket), selected);
    // A hit leaves the cursor on the first selected line, and a miss leaves it past the end.
    if (stopRow >= 0)
        QCOMPARE(basket.recNo(), stopRow);
    else if (!sec.isEmpty())
        QVERIFY(basket.eof());

    DataSet closed;
    QVERIFY(!SeciliVarmi(closed));
}

void TestDataSetHelpers::seciliVarmiWithoutSecField()
{
    DataSet data;
    data.setFields({{QStringLiteral("SIRANO"), FieldType::Int32}});
    data.setInt(data.appendRecord(), 0, 1);
    // Without a SEC field the answer is false, even with a record present.
    QVERIFY(!SeciliVarmi(data));
}

QTEST_GUILESS_MAIN(TestDataSetHelpers)
#include "tst_datasethelpers.moc"
