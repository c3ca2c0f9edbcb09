/*
 * Tests decodeJsonTable, which reads a JSON object into a DataSet. The object holds a "table"
 * array of column descriptors plus one member per column with that column's values. The helpers
 * give it three kinds of input: fixture files, a baseline set from previousLoad, and descriptor
 * arrays built by descriptor. Each slot builds JSON text or loads a fixture, decodes it, and
 * checks fields and values. Text and number cases use QJsonDocument's reading of the same bytes as
 * the expected result. The malformed cases start from the baseline set and check that a rejected
 * input leaves it unchanged.
 */
#include "server/dataset/tabledecoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

using namespace orvan;

namespace {

// Reads a file under the ORVAN_FIXTURES directory's "dataset" folder and stops the whole run with
// qFatal if it cannot be opened, so a missing file never shows up as a misleading failed
// comparison.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ORVAN_FIXTURES "/dataset/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A dataset holding a previous load, to show that failures keep it.
DataSet previousLoad()
{
    DataSet set;
    // One column ESKI holding 1 and 2; malformed() checks exactly this field count, name, record
    // count and second value, so the two must change together.
    const QByteArray json = R"({"table":[["ESKI",6,0,0,0,0,0,0,true,false,0,false,false]],
                               "ESKI":[1,2]})";
    QString error;
    // A failure here stops the run, since every test built on this set would otherwise compare
    // against an empty set.
    if (!decodeJsonTable(json, set, &error))
        qFatal("previous load failed: %s", qPrintable(error));
    return set;
}

QByteArray descriptor(const char *name, int dataType)
{
    // Builds a 13-element descriptor such as ["N",6,0,0,0,0,0,0,true,false,0,false,false]; the
    // name is pasted in unescaped, so it must not hold quotes or backslashes.
    return QByteArray("[\"") + name + "\"," + QByteArray::number(dataType)
            + ",0,0,0,0,0,0,true,false,0,false,false]";
}

} // namespace

class TestTableDecoder : public QObject
{
    Q_OBJECT

private slots:
    void everyDataType();
    void emptyTableKeepsColumns();
    void secondLoadReplacesColumns();
    void columnsFollowDescriptorOrder();
    void textsAsJsonReadsThem();
    void numbersAsJsonReadsThem_data();
    void numbersAsJsonReadsThem();
    void blanksBetweenTokens();
    void consumedTextGivesBackWhatItRead();
    void malformed_data();
    void malformed();
};

void TestTableDecoder::everyDataType()
{
    DataSet set;
    QString error;
    // Passing the error text to QVERIFY2 makes a failure print the decoder's own message.
    QVERIFY2(decodeJsonTable(fixture("all_types_table.json"), set, &error), qPrintable(error));
    QCOMPARE(set.fieldCount(), 14);
    QCOMPARE(set.recordCount(), 3);
    // With rows loaded the current record is the first one; emptyTableKeepsColumns shows -1 when
    // there are none.
    QCOMPARE(set.recNo(), 0);

    // Expected type of each fixture column in order; two descriptors come out as String and two as
    // DateTime, told apart below by size and by value.
    const QList<FieldType> types = {
        FieldType::Int32, FieldType::String, FieldType::String, FieldType::Boolean,
        FieldType::Int16, FieldType::Int64, FieldType::Float, FieldType::Currency,
        FieldType::Bcd, FieldType::Date, FieldType::Time, FieldType::DateTime,
        FieldType::DateTime, FieldType::Bytes};
    for (int c = 0; c < types.size(); ++c) {
        QCOMPARE(set.field(c).type, types.at(c));
        QVERIFY(set.isNull(2, c));                  // the third row is all nulls
    }
    QCOMPARE(set.field(1).size, 100);
    QCOMPARE(set.field(2).size, 10);
    QCOMPARE(set.field(8).size, 18);
    QCOMPARE(set.field(8).scale, 4);
    QCOMPARE(set.field(7).name, QStringLiteral("Döviz Tutar"));

    QCOMPARE(set.value(0, 0), QVariant(12));
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int; the value is
    // the smallest 32-bit integer.
    QCOMPARE(set.value(1, 0), QVariant(-2147483647 - 1));
    QCOMPARE(set.value(0, 1), QVariant(QStringLiteral("ÖZ KARDEŞLER OTO")));
    QCOMPARE(set.value(0, 2), QVariant(QStringLiteral("A\r\nB")));
    QVERIFY(!set.isNull(1, 2));                     // empty text is a value
    QCOMPARE(set.value(1, 3), QVariant(false));
    QCOMPARE(set.value(1, 4), QVariant(-32768));
    QCOMPARE(set.value(0, 5), QVariant(qint64(9223372036854775807)));
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so this only matches if 64-bit
    // integers are read without going through a double.
    QCOMPARE(set.value(1, 5), QVariant(qint64(-9007199254740993)));
    QCOMPARE(set.value(0, 6), QVariant(1234.5));
    QCOMPARE(set.value(1, 6), QVariant(7.0));
    QCOMPARE(set.value(1, 7), QVariant(-1e300));
    QCOMPARE(set.value(0, 8), QVariant(12.3456));
    QCOMPARE(set.value(0, 9), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(set.value(0, 10), QVariant(QTime(23, 59, 59)));
    // The same column holds a value with milliseconds (row 0) and one without (row 1).
    QCOMPARE(set.value(0, 11), QVariant(QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0, 250))));
    QCOMPARE(set.value(1, 11), QVariant(QDateTime(QDate(2024, 1, 15), QTime(10, 30))));
    QCOMPARE(set.value(0, 12), QVariant(QDateTime(QDate(2024, 1, 15), QTime(0, 0))));
    QCOMPARE(set.value(1, 12), QVariant(QDateTime(QDate(1850, 6, 1), QTime(0, 0, 1))));
    // The length is given explicitly because the first byte is NUL and would otherwise end the
    // literal.
    QCOMPARE(set.value(0, 13), QVariant(QByteArray("\x00\xff\x10", 3)));
    QVERIFY(!set.isNull(1, 13));                    // [] is an empty value, not null
    QCOMPARE(set.asBytes(1, 13), QByteArray());

    // The same table handed over as a JSON object reads the same.
    DataSet fromObject;
    // The QJsonObject overload, called without an error pointer, so that argument is optional;
    // only row 0 is compared.
    QVERIFY(decodeJsonTable(QJsonDocument::fromJson(fixture("all_types_table.json")).object(),
                            fromObject));
    for (int c = 0; c < set.fieldCount(); ++c)
        QCOMPARE(fromObject.value(0, c), set.value(0, c));
}

// Text cells of every shape (lengths around the decoder's 16-byte blocks,
// letters of two, three and four bytes on block edges, escapes) come out as a
// general JSON reader reads them.
void TestTableDecoder::textsAsJsonReadsThem()
{
    // These are raw JSON string bodies, escapes as they appear in the source text; the expected
    // strings come from QJsonDocument reading the same bytes.
    QList<QByteArray> texts = {"", "A", "0123456789ABCDEF", "0123456789ABCDEF0",
                               "\\\"ÖZ\\\" KARDEŞLER OTO \\\\ YEDEK\\/PARÇA\\r\\n\\t",
                               "\\u00d6\\u0130\\ud83d\\ude97 \\u0041"};
    // Sliding the prefix from 0 to 19 bytes moves each multi-byte letter across a 16-byte edge; at
    // at = 15 the two bytes of Ş fall at offsets 15 and 16.
    for (int at = 0; at < 20; ++at) {
        texts.append(QByteArray(at, 'x') + "Ş" + QByteArray(20, 'y'));
        texts.append(QByteArray(at, 'x') + "\xf0\x9f\x9a\x97" + QByteArray(at, 'z') + "€");
        // The escaped quote sits at offset at, followed by 18 - at % 18 letters: 18 for at = 0 and
        // at = 18, 1 for at = 17, so lengths vary too.
        texts.append(QByteArray(at, 'x') + "\\\"" + QByteArray(18 - at % 18, 'y'));
    }
    QByteArray json = "{\"table\":[" + descriptor("ADI", 26) + "],\"ADI\":[";
    for (int i = 0; i < texts.size(); ++i)
        json += (i ? ",\"" : "\"") + texts.at(i) + '"';
    json += "]}";
    DataSet set;
    QString error;
    QVERIFY2(decodeJsonTable(json, set, &error), qPrintable(error));
    const QJsonArray expected = QJsonDocument::fromJson(json).object().value("ADI").toArray();
    // Row count and every row must match the reference reader, so a decoder that drops or merges
    // cells fails here.
    QCOMPARE(set.recordCount(), expected.size());
    for (int r = 0; r < set.recordCount(); ++r)
        QCOMPARE(set.asString(r, 0), expected.at(r).toString());
}

void TestTableDecoder::numbersAsJsonReadsThem_data()
{
    QTest::addColumn<QByteArray>("number");
    // Cases include negative zero, both ends of the double range, the smallest subnormal, and
    // digit strings longer than a double can hold, where rounding must agree with the reference.
    for (const char *n : {"0", "-0", "7", "1234.5", "0.1", "0.30000000000000004", "-1e300",
                          "1E+2", "2.5e-3", "123456789012345678901234", "9007199254740993",
                          "1.7976931348623157e308", "2.2250738585072014e-308", "5e-324",
                          "0.000000000000000000000000000001", "3.141592653589793238462643"})
        QTest::newRow(n) << QByteArray(n);
}

void TestTableDecoder::numbersAsJsonReadsThem()
{
    QFETCH(QByteArray, number);
    const QByteArray json = "{\"table\":[" + descriptor("F", 7) + "],\"F\":[" + number + "]}";
    DataSet set;
    QString error;
    QVERIFY2(decodeJsonTable(json, set, &error), qPrintable(error));
    const double expected = QJsonDocument::fromJson(json).object().value("F").toArray()
                                .at(0).toDouble();
    QCOMPARE(set.asDouble(0, 0), expected);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign is compared separately for the "-0" row.
    QCOMPARE(std::signbit(set.asDouble(0, 0)), std::signbit(expected));
}

void TestTableDecoder::blanksBetweenTokens()
{
    // Integer columns also take integral numbers written with a fraction or an
    // exponent, as a general JSON reader gives them.
    const QByteArray json = " {\n\t\"table\" : [ [ \"N\" , 18 , 0 , 0 , 0 , 0 , 0 , 0 , true ,"
                            " false , 0 , false , false ] ] ,\r\n \"N\" : [ 1 , null ,\t7.0 ,"
                            " 1e3 , -9223372036854775808 ] } \n";
    DataSet set;
    QString error;
    QVERIFY2(decodeJsonTable(json, set, &error), qPrintable(error));
    QCOMPARE(set.recordCount(), 5);
    QCOMPARE(set.asInt(0, 0), 1);
    QVERIFY(set.isNull(1, 0));
    QCOMPARE(set.asInt(2, 0), 7);
    QCOMPARE(set.asInt(3, 0), 1000);
    // -9223372036854775808 is the smallest 64-bit value, accepted although its magnitude alone
    // would overflow.
    QCOMPARE(set.asInt(4, 0), std::numeric_limits<qint64>::min());
}

void TestTableDecoder::emptyTableKeepsColumns()
{
    // Starting from the baseline shows that the old ESKI column is dropped even when the new table
    // has no rows.
    DataSet set = previousLoad();
    const QByteArray json = "{\"table\":[" + descriptor("CARINO", 6) + ","
            + descriptor("CARIADI", 26) + "],\"CARINO\":[],\"CARIADI\":[]}";
    QString error;
    QVERIFY2(decodeJsonTable(json, set, &error), qPrintable(error));
    // Empty value arrays still give an active set with both columns, no rows and no current
    // record.
    QVERIFY(set.isActive());
    QCOMPARE(set.fieldCount(), 2);
    QCOMPARE(set.field(1).name, QStringLiteral("CARIADI"));
    QCOMPARE(set.recordCount(), 0);
    QCOMPARE(set.recNo(), -1);
}

void TestTableDecoder::secondLoadReplacesColumns()
{
    DataSet set = previousLoad();
    const QByteArray json = "{\"table\":[" + descriptor("YENI", 26) + "],\"YENI\":[\"a\"]}";
    QVERIFY(decodeJsonTable(json, set));
    QCOMPARE(set.fieldCount(), 1);
    // fieldIndex answers -1 for a name the set no longer has.
    QCOMPARE(set.fieldIndex(QStringLiteral("ESKI")), -1);
    QCOMPARE(set.asString(0, 0), QStringLiteral("a"));
}

void TestTableDecoder::columnsFollowDescriptorOrder()
{
    DataSet set;
    // Value members come before "table" here, yet fields follow the descriptor order, so B is
    // field 0 and A is field 1.
    const QByteArray json = "{\"B\":[2],\"A\":[1],\"table\":[" + descriptor("B", 6) + ","
            + descriptor("A", 6) + "]}";
    QVERIFY(decodeJsonTable(json, set));
    QCOMPARE(set.field(0).name, QStringLiteral("B"));
    QCOMPARE(set.asInt(0, 0), 2);
    QCOMPARE(set.asInt(0, 1), 1);
}

void TestTableDecoder::consumedTextGivesBackWhatItRead()
{
    // Columns of several megabytes, so that the pages of the first ones are given
    // back while the last ones are read; a member before the table is read again
    // after the descriptors.
    const int rows = 200000;
    // Column A and column C get the same numbers r * 3; column B gets texts such as "7 ÖĞE".
    QByteArray numbers;
    QByteArray texts;
    for (int r = 0; r < rows; ++r) {
        numbers += (r ? "," : "") + QByteArray::number(r * 3);
        texts += (r ? ",\"" : "\"") + QByteArray::number(r) + " ÖĞE\"";
    }
    // Member A comes before "table", so its values are only known after the descriptors are read.
    const QByteArray json = "{\"A\":[" + numbers + "],\"table\":[" + descriptor("A", 6) + ","
            + descriptor("B", 26) + "," + descriptor("C", 6) + "],\"B\":[" + texts
            + "],\"C\":[" + numbers + "]}";
    const auto verify = [&](const DataSet &set) {
        QCOMPARE(set.recordCount(), rows);
        for (int r : {0, 1, rows / 2, rows - 1}) {
            QCOMPARE(set.asInt(r, 0), r * 3);
            QCOMPARE(set.asString(r, 1), QString::number(r) + QStringLiteral(" ÖĞE"));
            QCOMPARE(set.asInt(r, 2), r * 3);
        }
    };
    DataSet consumed;
    QString error;
    // The decoder gets a fresh deep copy held by nothing else, so it may consume those bytes while
    // reading.
    QVERIFY2(decodeJsonTable(QByteArray(json.constData(), json.size()), consumed, &error),
             qPrintable(error));
    verify(consumed);

    // Bytes that another array shares are left as they are.
    QByteArray shared = json;
    DataSet fromShared;
    QVERIFY(decodeJsonTable(std::move(shared), fromShared));
    verify(fromShared);
    QVERIFY(json.startsWith("{\"A\":[0,3,6,"));
    QVERIFY(json.endsWith(QByteArray::number((rows - 1) * 3) + "]}"));
    QVERIFY(!json.contains(QByteArray(4096, '\0')));
}

void TestTableDecoder::malformed_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each row gives the input and a piece of text that the error message must contain.
    QTest::addColumn<QString>("errorPart");

    const QByteArray i = descriptor("N", 6);
    const QByteArray s = descriptor("S", 26);
    // Wraps descriptors and optional members into an object; the comma is added only when members
    // are given, so table(i, "") gives {"table":[["N",6,...]]}.
    const auto table = [](const QByteArray &descriptors, const QByteArray &members) {
        return "{\"table\":[" + descriptors + "]" + (members.isEmpty() ? "" : ",") + members
                + "}";
    };
    QTest::newRow("not JSON") << QByteArray("{\"table\":[") << "not valid JSON";
    QTest::newRow("not an object") << QByteArray("[1,2]") << "not a JSON object";
    QTest::newRow("no table") << QByteArray("{\"N\":[1]}") << "no \"table\"";
    QTest::newRow("descriptor not array") << QByteArray("{\"table\":[\"N\"]}") << "descriptor 1";
    // A two-element descriptor is refused; at least six elements are required.
    QTest::newRow("descriptor too short") << QByteArray("{\"table\":[[\"N\",6]]}")
                                          << "at least six";
    QTest::newRow("unknown DataType") << table(descriptor("N", 99), "\"N\":[1]")
                                      << "unknown DataType 99";
    // A column may not be named "table", since that name holds the descriptors.
    QTest::newRow("column named table") << table(descriptor("table", 6), "") << "\"table\"";
    QTest::newRow("described twice") << table(i + "," + i, "\"N\":[1]") << "described twice";
    QTest::newRow("extra member") << table(i, "\"N\":[1],\"X\":[1]") << "\"X\" is not";
    QTest::newRow("missing member") << table(i + "," + s, "\"N\":[1]") << "\"S\" has no values";
    QTest::newRow("member not array") << table(i, "\"N\":1") << "not an array";
    QTest::newRow("unequal lengths") << table(i + "," + s, "\"N\":[1,2],\"S\":[\"a\"]")
                                     << "has 1 values";
    QTest::newRow("string in integer") << table(i, "\"N\":[\"1\"]") << "expected an integer";
    QTest::newRow("integer with fraction") << table(i, "\"N\":[1.5]") << "fraction";
    QTest::newRow("int32 out of range") << table(i, "\"N\":[2147483648]") << "out of range";
    QTest::newRow("int16 out of range") << table(descriptor("N", 5), "\"N\":[40000]")
                                        << "out of range";
    QTest::newRow("int64 out of range") << table(descriptor("N", 18),
                                                 "\"N\":[9223372036854775808]")
                                        << "out of range";
    QTest::newRow("number in text") << table(s, "\"S\":[1]") << "expected a string";
    QTest::newRow("text in double") << table(descriptor("F", 7), "\"F\":[\"1.5\"]")
                                    << "expected a number";
    QTest::newRow("number in boolean") << table(descriptor("B", 4), "\"B\":[1]")
                                       << "true or false";
    // 2023 is not a leap year, so February 29 is refused; the next row refuses a date column value
    // that carries a time.
    QTest::newRow("bad date") << table(descriptor("D", 2), "\"D\":[\"2023-02-29\"]")
                              << "YYYY-MM-DD";
    QTest::newRow("date with time") << table(descriptor("D", 2), "\"D\":[\"2023-02-01 10:00:00\"]")
                                    << "YYYY-MM-DD";
    // 24:00:00 is not an accepted time of day.
    QTest::newRow("bad time") << table(descriptor("T", 10), "\"T\":[\"24:00:00\"]") << "hh:nn:ss";
    QTest::newRow("bad date-time") << table(descriptor("Z", 11), "\"Z\":[\"2024-01-15T10:30:00\"]")
                                   << "hh:nn:ss.zzz";
    // A single millisecond digit is refused; the format wants three.
    QTest::newRow("short millis")
            << table(descriptor("Z", 24), "\"Z\":[\"2024-01-15 10:30:00.5\"]") << "hh:nn:ss.zzz";
    QTest::newRow("byte out of range") << table(descriptor("R", 33), "\"R\":[[256]]")
                                       << "bytes 0-255";
    QTest::newRow("bytes not array") << table(descriptor("R", 33), "\"R\":[\"00ff\"]")
                                     << "array of bytes";
    // Rows are counted from 1: the fifth value "x" fails after a null that was accepted.
    QTest::newRow("bad value in a late row")
            << table(i, "\"N\":[1,2,3,null,\"x\"]") << "row 5";
    QTest::newRow("column twice") << table(i, "\"N\":[1],\"N\":[2]") << "appears twice";
    QTest::newRow("table twice") << "{\"table\":[" + i + "],\"table\":[" + i + "],\"N\":[1]}"
                                 << "appears twice";
    QTest::newRow("table not an array") << QByteArray("{\"table\":5}") << "no \"table\"";
    // DataType 6.5 fails where 7.0 in an integer column passes, so descriptor fields are checked
    // more strictly.
    QTest::newRow("DataType with a fraction")
            << table("[\"N\",6.5,0,0,0,0,0,0,true,false,0,false,false]", "\"N\":[1]")
            << "DataType is not an integer";
    QTest::newRow("negative Size")
            << table("[\"N\",6,0,0,0,-1,0,0,true,false,0,false,false]", "\"N\":[1]")
            << "Scale and Size";
    // Faults in the JSON text itself, such as a broken UTF-8 sequence, a raw control character or
    // an unknown escape, all report "not valid JSON".
    QTest::newRow("invalid UTF-8") << table(s, "\"S\":[\"\xc3\x28\"]") << "not valid JSON";
    QTest::newRow("raw control character") << table(s, "\"S\":[\"a\x01b\"]")
                                           << "not valid JSON";
    QTest::newRow("unknown escape") << table(s, "\"S\":[\"a\\xb\"]") << "not valid JSON";
    QTest::newRow("unterminated text") << table(s, "\"S\":[\"abc]}") << "not valid JSON";
    QTest::newRow("trailing comma") << table(i, "\"N\":[1,]") << "not valid JSON";
    QTest::newRow("leading zero") << table(i, "\"N\":[01]") << "not valid JSON";
    QTest::newRow("bad literal") << table(descriptor("B", 4), "\"B\":[tru]") << "not valid JSON";
    QTest::newRow("garbage after the table") << table(i, "\"N\":[1]") + "x" << "not valid JSON";
    QTest::newRow("cut in a late column")
            << "{\"table\":[" + i + "," + s + "],\"N\":[1],\"S\":[\"a\"" << "not valid JSON";
    QTest::newRow("column twice, once escaped") << table(i, "\"N\":[1],\"\\u004e\":[2]")
                                               << "appears twice";
    QTest::newRow("member twice in a value before the table")
            << "{\"N\":[{\"a\":1,\"\\u0061\":2}],\"table\":[" + i + "]}"
            << "member name repeated";
    QTest::newRow("deep nesting before the table")
            << "{\"X\":" + QByteArray(2000, '[') + QByteArray(2000, ']') + ",\"table\":[]}"
            << "not valid JSON";
}

void TestTableDecoder::malformed()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, errorPart);
    // Every case starts from the baseline so the checks below can show that a failed decode left
    // it as it was.
    DataSet set = previousLoad();
    QString error;
    QVERIFY(!decodeJsonTable(json, set, &error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    // The previous content is kept whole.
    QCOMPARE(set.fieldCount(), 1);
    QCOMPARE(set.field(0).name, QStringLiteral("ESKI"));
    QCOMPARE(set.recordCount(), 2);
    QCOMPARE(set.asInt(1, 0), 2);
}

QTEST_GUILESS_MAIN(TestTableDecoder)
#include "tst_tabledecoder.moc"
