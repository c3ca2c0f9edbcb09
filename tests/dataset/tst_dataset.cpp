/*
 * Tests DataSet as a typed table: per-cell writes and reads by column type, null and empty states,
 * display text built with formatNumber and a locale, cursor movement, locate, and copy and move. A
 * fixed Turkish locale makes the expected strings independent of the machine's locale settings.
 * threeTypes gives several slots the same three-column table with no records; each slot then adds
 * rows with appendRecord, which returns the new row index.
 */
#include "server/dataset/dataset.h"

#include <QTest>

using namespace orvan;

namespace {

// This locale groups thousands with a dot and uses a comma before the decimals, for example
// "1.234,50".
const QLocale turkish(QLocale::Turkish, QLocale::Turkey);

// FIYAT is a Float at column 0, TUTAR a Currency at 1 and ADET an Int32 at 2.
DataSet threeTypes()
{
    DataSet set;
    set.setFields({{QStringLiteral("FIYAT"), FieldType::Float},
                   {QStringLiteral("TUTAR"), FieldType::Currency},
                   {QStringLiteral("ADET"), FieldType::Int32}});
    return set;
}

} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void formatNumber_data();
    void formatNumber();
    void formatNumberOtherLocales();
    void displayTextAppliesFormatPerField();
    void displayTextOfDatesAndOthers();
    void valuesRoundTripByType();
    void typedWritersIgnoreWrongTypes();
    void rewrittenTextsKeepTheirNeighbours();
    void textFromUtf8();
    void cursorWalk();
    void locate_data();
    void locate();
    void copyAndMove();
};

void TestDataSet::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    const QString money = QStringLiteral("#,###,##0.00");
    QTest::newRow("thousands") << 1234.5 << money << "1.234,50";
    QTest::newRow("zero") << 0.0 << money << "0,00";
    QTest::newRow("negative zero") << -0.0 << money << "0,00";
    // -0.004 rounds to zero and is shown without a minus sign, just like -0.0.
    QTest::newRow("tiny negative rounds to zero") << -0.004 << money << "0,00";
    QTest::newRow("below thousand") << 999.999 << money << "1.000,00";
    QTest::newRow("negative million") << -1234567.891 << money << "-1.234.567,89";
    // 0.125 is exact in binary, so it is a true half and rounds up to 0,13; -0.125 rounds away
    // from zero to -0,13.
    QTest::newRow("half up") << 0.125 << money << "0,13";
    QTest::newRow("half away from zero") << -0.125 << money << "-0,13";
    // The doubles for 1.005 and 2.675 lie slightly below those decimals, yet they round up to 1,01
    // and 2,68, so rounding follows the decimal text and not the binary value.
    QTest::newRow("decimal half as written") << 1.005 << money << "1,01";
    QTest::newRow("half below") << 2.675 << money << "2,68";
    QTest::newRow("just below half") << 0.1249 << money << "0,12";
    QTest::newRow("billions") << 9876543210.0 << money << "9.876.543.210,00";
    // 1e20 is beyond the range where a double holds every integer exactly, yet all 21 digits must
    // appear with grouping.
    QTest::newRow("beyond double precision")
            << 1e20 << money << "100.000.000.000.000.000.000,00";
    QTest::newRow("small") << 0.01 << money << "0,01";
    // 999999.995 rounds up to 1000000, which carries into a new thousands group: 1.000.000,00.
    QTest::newRow("carry into new group") << 999999.995 << money << "1.000.000,00";
    // Two zeros before the point force at least two integer digits, so 5 shows as 05,00.
    QTest::newRow("two integer digits") << 5.0 << "#,###,##00.00" << "05,00";
    QTest::newRow("two integer digits large")
            << 12345.678 << "#,###,##00.00" << "12.345,68";
    QTest::newRow("no grouping") << 1234.5 << "0.00" << "1234,50";
    // Optional decimals drop trailing zeros, and with no decimals 1234.5 rounds half up to 1.235.
    QTest::newRow("optional decimals") << 1234.5 << "#,##0.##" << "1.234,5";
    QTest::newRow("no decimals") << 1234.5 << "#,##0" << "1.235";
    QTest::newRow("literal suffix") << 12.0 << "#,##0.00 TL" << "12,00 TL";
    // With no format the number is printed plainly, using only the locale's decimal separator and
    // no grouping.
    QTest::newRow("no format: plain number") << 1234.5 << QString() << "1234,5";
}

void TestDataSet::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(orvan::formatNumber(value, format, turkish), expected);
}

void TestDataSet::formatNumberOtherLocales()
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The same pattern in US English swaps the separators: comma for groups, dot for decimals.
    QCOMPARE(orvan::formatNumber(-1234567.891, QStringLiteral("#,###,##0.00"), english),
             QStringLiteral("-1,234,567.89"));
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(orvan::formatNumber(1234.5, QStringLiteral("#,###,##0.00"), german),
             QStringLiteral("1.234,50"));
}

// Row 99 does not exist, and an out-of-range row gives empty text rather than an error.
void TestDataSet::displayTextAppliesFormatPerField()
{
    // Only the field given the money format shows grouping and two decimals.
    DataSet set = threeTypes();
    const int row = set.appendRecord();
    set.setDouble(row, 0, 1234.5);
    set.setDouble(row, 1, 1234.5);
    set.setInt(row, 2, 1234);
    set.setDisplayFormat(0, QStringLiteral("#,###,##0.00"));
    QCOMPARE(set.displayText(row, 0, turkish), QStringLiteral("1.234,50"));
    // The Currency column has no format, so it shows plainly like a number given no format.
    QCOMPARE(set.displayText(row, 1, turkish), QStringLiteral("1234,5"));
    QCOMPARE(set.displayText(row, 2, turkish), QStringLiteral("1234"));
    set.setInt(row, 2, -7);
    QCOMPARE(set.displayText(row, 2, turkish), QStringLiteral("-7"));

    const int empty = set.appendRecord();
    // Null cells display as empty text whatever the column type.
    QCOMPARE(set.displayText(empty, 0, turkish), QString());
    QCOMPARE(set.displayText(empty, 2, turkish), QString());
    QCOMPARE(set.displayText(99, 0, turkish), QString());
}

void TestDataSet::displayTextOfDatesAndOthers()
{
    DataSet set;
    set.setFields({{QStringLiteral("TARIH"), FieldType::Date},
                   {QStringLiteral("ZAMAN"), FieldType::DateTime},
                   {QStringLiteral("SAAT"), FieldType::Time},
                   {QStringLiteral("AKTIF"), FieldType::Boolean},
                   {QStringLiteral("BUYUK"), FieldType::Float}});
    const int row = set.appendRecord();
    set.setDate(row, 0, QDate(2024, 3, 5));
    set.setDateTime(row, 1, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 250)));
    set.setTime(row, 2, QTime(14, 5, 9));
    set.setBool(row, 3, true);
    set.setDouble(row, 4, 1.5e20);
    // Dates show as dd.MM.yyyy; the date-time shows seconds but not its 250 ms, and a boolean
    // shows True without translation.
    QCOMPARE(set.displayText(row, 0, turkish), QStringLiteral("05.03.2024"));
    QCOMPARE(set.displayText(row, 1, turkish), QStringLiteral("05.03.2024 09:07:03"));
    QCOMPARE(set.displayText(row, 2, turkish), QStringLiteral("14:05:09"));
    QCOMPARE(set.displayText(row, 3, turkish), QStringLiteral("True"));
    // A very large float switches to exponent form with the locale's decimal comma.
    QCOMPARE(set.displayText(row, 4, turkish), QStringLiteral("1,5E+20"));
    // A date-time at midnight shows as the date alone.
    set.setDateTime(row, 1, QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    QCOMPARE(set.displayText(row, 1, turkish), QStringLiteral("31.12.2024"));
}

void TestDataSet::valuesRoundTripByType()
{
    DataSet set;
    set.setFields({{QStringLiteral("ADI"), FieldType::String, 50},
                   {QStringLiteral("K"), FieldType::Int16},
                   {QStringLiteral("NO"), FieldType::Int32},
                   {QStringLiteral("BUYUK"), FieldType::Int64},
                   {QStringLiteral("FIYAT"), FieldType::Float},
                   {QStringLiteral("TUTAR"), FieldType::Currency},
                   {QStringLiteral("ORAN"), FieldType::Bcd, 18, 4},
                   {QStringLiteral("SEC"), FieldType::Boolean},
                   {QStringLiteral("TARIH"), FieldType::Date},
                   {QStringLiteral("SAAT"), FieldType::Time},
                   {QStringLiteral("ZAMAN"), FieldType::DateTime},
                   {QStringLiteral("RESIM"), FieldType::Bytes}});
    // The values include 2^53 + 1 for the Int64 column, which a double cannot hold, and dates well
    // before 1900.
    const QList<QVariant> values = {
        QStringLiteral("ÇAĞRI ŞIK ÖĞÜ\r\nİkinci satır"), 12, 70000,
        QVariant(qint64(9007199254740993)), 0.1, 1234.56, 12.3456, true,
        QDate(1899, 12, 30), QTime(23, 59, 59, 999),
        QDateTime(QDate(1850, 1, 2), QTime(3, 4, 5, 6)), QByteArray("\x00\xff\x10", 3)};
    const int row = set.appendRecord();
    // The second row is never written, so every one of its cells must stay null and read as an
    // invalid QVariant.
    const int nulls = set.appendRecord();
    for (int c = 0; c < values.size(); ++c)
        set.setValue(row, c, values.at(c));
    for (int c = 0; c < values.size(); ++c) {
        QVERIFY2(!set.isNull(row, c), qPrintable(set.field(c).name));
        QCOMPARE(set.value(row, c), values.at(c));
        QVERIFY(set.isNull(nulls, c));
        QVERIFY(!set.value(nulls, c).isValid());
    }
    QCOMPARE(set.asInt(row, 3), qint64(9007199254740993));
    // asString converts non-text cells, and asDouble of a null cell gives 0.0.
    QCOMPARE(set.asString(row, 2), QStringLiteral("70000"));
    QCOMPARE(set.asString(row, 4), QStringLiteral("0.1"));
    QCOMPARE(set.asDouble(nulls, 4), 0.0);
    QCOMPARE(set.asString(nulls, 0), QString());

    // Writing an invalid QVariant makes the cell null, the same as setNull.
    set.setValue(row, 0, QVariant());
    QVERIFY(set.isNull(row, 0));
    set.setNull(row, 4);
    QVERIFY(set.isNull(row, 4));
    QCOMPARE(set.asDouble(row, 4), 0.0);
    // Present but empty text is not null.
    set.setString(row, 0, QString());
    QVERIFY(!set.isNull(row, 0));
}

void TestDataSet::typedWritersIgnoreWrongTypes()
{
    DataSet set = threeTypes();
    const int row = set.appendRecord();
    // A typed writer does nothing when the column's type does not match, and writes to a column or
    // row that does not exist are ignored without adding records.
    set.setString(row, 0, QStringLiteral("x"));     // a float column takes no text
    QVERIFY(set.isNull(row, 0));
    set.setInt(row, 5, 1);                          // no such column: nothing happens
    set.setDouble(7, 0, 1.0);
    QCOMPARE(set.recordCount(), 1);
    QVERIFY(set.isNull(row, 0));
    // field() of an index out of range returns a field with an empty name, and fieldIndex matches
    // names without regard to case.
    QCOMPARE(set.field(9).name, QString());
    QCOMPARE(set.fieldIndex(QStringLiteral("fiyat")), 0);
    QCOMPARE(set.fieldIndex(QStringLiteral("YOK")), -1);
}

void TestDataSet::rewrittenTextsKeepTheirNeighbours()
{
    // Texts share one buffer per column; rewriting cells over and over makes the
    // buffer collect its garbage, which must not disturb the other cells or a copy.
    DataSet set;
    set.setFields({{QStringLiteral("ADI"), FieldType::String}});
    for (int r = 0; r < 100; ++r)
        set.setString(set.appendRecord(), 0, QStringLiteral("satır %1 ÇĞİÖŞÜ").arg(r));
    // Row 5 is null and row 6 is present but empty; both states must survive the rewrites below.
    set.setNull(5, 0);
    set.setString(6, 0, QString());
    // The copy is taken before the rewrites, so the last checks show that rewriting one table
    // leaves its copy untouched.
    const DataSet before = set;
    const QString longText(5000, QLatin1Char('x'));
    // 200 texts of over 5000 characters written into one cell.
    for (int i = 0; i < 200; ++i)
        set.setString(50, 0, longText + QString::number(i));
    QCOMPARE(set.asString(50, 0), longText + QStringLiteral("199"));
    for (int r = 0; r < 100; ++r) {
        if (r != 50)
            QCOMPARE(set.value(r, 0), before.value(r, 0));
    }
    QVERIFY(set.isNull(5, 0));
    QVERIFY(!set.isNull(6, 0));
    QCOMPARE(before.asString(50, 0), QStringLiteral("satır 50 ÇĞİÖŞÜ"));
}

void TestDataSet::textFromUtf8()
{
    DataSet set;
    set.setFields({{QStringLiteral("ADI"), FieldType::String}});
    const int row = set.appendRecord();
    const QByteArray turkish = QStringLiteral("ÖZ KARDEŞLER 🚗").toUtf8();
    // setStringUtf8 takes a pointer and a byte length rather than a terminated string.
    set.setStringUtf8(row, 0, turkish.constData(), turkish.size());
    QCOMPARE(set.asString(row, 0), QStringLiteral("ÖZ KARDEŞLER 🚗"));
    // Ill-formed bytes become U+FFFD, like QString::fromUtf8, and never read past the end.
    const QByteArray broken("a\xC3(\xE2\x82\xF0", 6);
    set.setStringUtf8(row, 0, broken.constData(), broken.size());
    QCOMPARE(set.asString(row, 0), QString::fromUtf8(broken));
}

void TestDataSet::cursorWalk()
{
    DataSet set = threeTypes();
    // An empty table has no current record and is at eof, so fieldByName gives an invalid
    // QVariant.
    QCOMPARE(set.recNo(), -1);
    QVERIFY(set.eof());
    QVERIFY(!set.fieldByName(QStringLiteral("ADET")).isValid());
    for (int i = 0; i < 3; ++i)
        set.setInt(set.appendRecord(), 2, 10 + i);
    QList<int> seen;
    // fieldByName reads the cursor's record and matches the name without regard to case.
    for (set.first(); !set.eof(); set.next())
        seen << set.fieldByName(QStringLiteral("adet")).toInt();
    QCOMPARE(seen, QList<int>({10, 11, 12}));
    // Calling next on the last record sets eof and leaves recNo at 2.
    QCOMPARE(set.recNo(), 2);
    set.setRecNo(1);
    QVERIFY(!set.eof());
    QCOMPARE(set.fieldByName(QStringLiteral("ADET")).toInt(), 11);
    // setRecNo to a row that does not exist is ignored and the cursor stays on row 1.
    set.setRecNo(17);
    QCOMPARE(set.recNo(), 1);
    // clearRecords drops the rows but keeps the columns, so the table stays active; close also
    // drops the columns.
    set.clearRecords();
    QCOMPARE(set.recNo(), -1);
    QVERIFY(set.eof());
    QVERIFY(set.isActive());
    set.close();
    QVERIFY(!set.isActive());
    QCOMPARE(set.fieldCount(), 0);
}

void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // In each case the cursor starts on row 2, so a failed locate must leave it there.
    QTest::addColumn<int>("expectedRow");   // -1: not found, cursor stays

    QTest::newRow("integer") << "STOK_STOKNO" << QVariant(1003) << 2;
    // An integer column matches text or a double by numeric value, and a double with a fraction
    // matches no row.
    QTest::newRow("integer as text") << "STOK_STOKNO" << QVariant(QStringLiteral("1002")) << 1;
    QTest::newRow("integer as double") << "STOK_STOKNO" << QVariant(1001.0) << 0;
    QTest::newRow("integer with fraction") << "STOK_STOKNO" << QVariant(1001.5) << -1;
    QTest::newRow("missing integer") << "STOK_STOKNO" << QVariant(5) << -1;
    QTest::newRow("large integer") << "BUYUK" << QVariant(qint64(9007199254740993)) << 1;
    // The Float column holds 11.0 to 13.0, so the integer 12 matches row 1.
    QTest::newRow("float numeric") << "FIYAT" << QVariant(12) << 1;
    QTest::newRow("text exact") << "ADI" << QVariant(QStringLiteral("FREN BALATASI ÖN")) << 2;
    QTest::newRow("text is case-sensitive")
            << "ADI" << QVariant(QStringLiteral("fren balatası ön")) << -1;
    // Row 1 has no name set, so it is the row that matches a null value.
    QTest::newRow("null") << "ADI" << QVariant() << 1;
    QTest::newRow("date") << "TARIH" << QVariant(QDate(2024, 1, 2)) << 1;
    QTest::newRow("unknown field") << "YOK" << QVariant(1) << -1;
}

void TestDataSet::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, expectedRow);

    DataSet set;
    set.setFields({{QStringLiteral("STOK_STOKNO"), FieldType::Int32},
                   {QStringLiteral("ADI"), FieldType::String},
                   {QStringLiteral("FIYAT"), FieldType::Float},
                   {QStringLiteral("BUYUK"), FieldType::Int64},
                   {QStringLiteral("TARIH"), FieldType::Date}});
    // The null QString in the middle makes the loop skip setString for row 1, leaving that cell
    // null.
    const QStringList names = {QStringLiteral("AYNA"), QString(),
                               QStringLiteral("FREN BALATASI ÖN")};
    for (int i = 0; i < 3; ++i) {
        const int row = set.appendRecord();
        set.setInt(row, 0, 1001 + i);
        if (!names.at(i).isNull())
            set.setString(row, 1, names.at(i));
        set.setDouble(row, 2, 11.0 + i);
        // Rows 0 and 1 hold 2^53 and 2^53 + 1, which compare equal as doubles, so the large
        // integer case only finds row 1 if integers are compared exactly.
        set.setInt(row, 3, 9007199254740992 + i);
        set.setDate(row, 4, QDate(2024, 1, 1 + i));
    }
    set.setRecNo(2);
    QCOMPARE(set.locate(field, value), expectedRow >= 0);
    QCOMPARE(set.recNo(), expectedRow >= 0 ? expectedRow : 2);
}

// A copy is deep: writing a cell of the copy leaves the original as it was.
void TestDataSet::copyAndMove()
{
    DataSet original = threeTypes();
    original.setInt(original.appendRecord(), 2, 5);
    DataSet copy(original);
    copy.setInt(0, 2, 6);
    QCOMPARE(original.asInt(0, 2), 5);
    QCOMPARE(copy.asInt(0, 2), 6);

    // Moving leaves the source closed, with no records, and still usable.
    DataSet moved(std::move(copy));
    QCOMPARE(moved.asInt(0, 2), 6);
    QVERIFY(!copy.isActive());          // NOLINT: a moved-from dataset is closed and usable
    QCOMPARE(copy.recordCount(), 0);

    DataSet target;
    target.setFields({{QStringLiteral("X"), FieldType::String}});
    // assignFrom replaces the target's columns as well as its rows: one column before, three
    // after.
    target.assignFrom(std::move(moved));
    QCOMPARE(target.fieldCount(), 3);
    QCOMPARE(target.asInt(0, 2), 6);
    QVERIFY(!moved.isActive());

    target = original;
    QCOMPARE(target.asInt(0, 2), 5);
    // Assigning a newly constructed DataSet leaves the target inactive.
    target = DataSet();
    QVERIFY(!target.isActive());
}

// As in the decoder tests, main needs no GUI, and the .moc include serves the Q_OBJECT class
// declared here.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
