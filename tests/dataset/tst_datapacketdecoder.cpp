/*
 * Tests decodeDataPacket, which fills a DataSet from a DATAPACKET XML document given either as
 * bytes or as text. Packets come from fixture files or are built inline from FIELD and ROW markup.
 * previousLoad first puts known content into a set, so a test can check that a failed decode
 * leaves that content in place and a successful one replaces it. Data-driven slots pair an input
 * with the expected text of a cell or with a fragment the error message must contain. Robustness
 * slots cut the fixture short at every byte or replace single bytes, and place input in exact-size
 * heap blocks so that a read past the end is caught.
 */
#include "server/dataset/datapacketdecoder.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace orvan;

namespace {

// Reads a file from the dataset folder under ORVAN_FIXTURES. qFatal ends the whole run when the
// file cannot be opened, so a missing fixture cannot pass as an empty array that a test would then
// decode as the "empty" error case.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ORVAN_FIXTURES "/dataset/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// Wraps FIELD lines and ROW lines into a packet.
QByteArray packet(const QByteArray &fields, const QByteArray &rows)
{
    // The result has no white space between elements, so cases that need blanks, comments or a
    // different prolog write their markup by hand.
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
           "<METADATA><FIELDS>" + fields + "</FIELDS><PARAMS/></METADATA>"
           "<ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// N is the Int32 column at index 0 and S is a unicode string of width 20 at index 1; most of the
// inline rows below use these two names.
const QByteArray twoFields = "<FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                             "<FIELD attrname=\"S\" fieldtype=\"string.uni\" WIDTH=\"20\"/>";

// Bytes in a heap block of exactly their size, so that reading one byte past the end is
// caught by the sanitizers (a QByteArray keeps a terminating zero after its data).
class ExactBytes
{
public:
    // At least one byte is allocated, so an empty input still gets a real block; m_size keeps the
    // true length, so the view of an empty input is empty.
    explicit ExactBytes(const QByteArray &bytes)
        : m_data(new char[size_t(std::max<qsizetype>(bytes.size(), 1))])
        , m_size(bytes.size())
    {
        std::memcpy(m_data.get(), bytes.constData(), size_t(bytes.size()));
    }
    // fromRawData does not copy the bytes, so the returned array is valid only while this object
    // lives and must not be kept past it.
    QByteArray view() const { return QByteArray::fromRawData(m_data.get(), m_size); }

private:
    std::unique_ptr<char[]> m_data;
    qsizetype m_size;
};

// Builds the state that tests overwrite: one Int32 column ESKI and two rows holding 1 and 2.
DataSet previousLoad()
{
    DataSet set;
    QString error;
    if (!decodeDataPacket(packet("<FIELD attrname=\"ESKI\" fieldtype=\"i4\"/>",
                                 "<ROW ESKI=\"1\"/><ROW ESKI=\"2\"/>"), set, &error))
        qFatal("previous load failed: %s", qPrintable(error));
    return set;
}

// Checks exactly what previousLoad put in. QCOMPARE returns from this helper on a mismatch, so the
// caller records the failure but keeps running.
void verifyPreviousLoad(const DataSet &set)
{
    QCOMPARE(set.fieldCount(), 1);
    QCOMPARE(set.field(0).name, QStringLiteral("ESKI"));
    QCOMPARE(set.recordCount(), 2);
    QCOMPARE(set.asInt(1, 0), 2);
}

} // namespace

// QTest runs the private slots in their declared order, and each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestDataPacketDecoder : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldType();
    void textOverloadGivesTheSame();
    void emptyPacketKeepsColumns_data();
    void emptyPacketKeepsColumns();
    void secondLoadReplacesColumns();
    void markupVariants_data();
    void markupVariants();
    void rowsLeaveOutAndReorderAttributes();
    void numbersReadExactly();
    void malformed_data();
    void malformed();
    void truncatedAtEveryByte();
    void corruptedBytesNeverCrash();
    void asciiTextEndingOnABlock();
};

// The fixture has 19 columns and 4 rows; after a decode the cursor stands on the first record.
void TestDataPacketDecoder::everyFieldType()
{
    DataSet set;
    QString error;
    QVERIFY2(decodeDataPacket(fixture("all_types_packet.xml"), set, &error), qPrintable(error));
    QCOMPARE(set.fieldCount(), 19);
    QCOMPARE(set.recordCount(), 4);
    QCOMPARE(set.recNo(), 0);

    const QList<FieldType> types = {
        FieldType::Int32, FieldType::String, FieldType::String, FieldType::String,
        FieldType::Float, FieldType::Currency, FieldType::Bcd, FieldType::Float,
        FieldType::Int16, FieldType::Int16, FieldType::Int16, FieldType::Int32,
        FieldType::Int64, FieldType::Int64, FieldType::Boolean, FieldType::Date,
        FieldType::Time, FieldType::DateTime, FieldType::Bytes};
    // Row 2 of the fixture leaves every attribute out, so every column must read as null there.
    for (int c = 0; c < types.size(); ++c) {
        QCOMPARE(set.field(c).type, types.at(c));
        QVERIFY(set.isNull(2, c));
    }
    QCOMPARE(set.field(1).size, 200);
    QCOMPARE(set.field(3).size, 0);
    // A Bcd column keeps both its precision, 18, and its scale, 4, from the FIELD markup.
    QCOMPARE(set.field(6).size, 18);
    QCOMPARE(set.field(6).scale, 4);

    QCOMPARE(set.value(0, 0), QVariant(1001));
    QCOMPARE(set.asString(0, 1), QStringLiteral("FREN BALATASI ÖN"));
    QCOMPARE(set.asString(0, 2), QStringLiteral("A&B <1>"));
    QCOMPARE(set.asString(0, 3), QStringLiteral("Birinci satır\r\nİkinci satır\tson"));
    QCOMPARE(set.value(0, 4), QVariant(1234.5));
    QCOMPARE(set.value(0, 5), QVariant(-0.1));
    QCOMPARE(set.value(0, 6), QVariant(12.3456));
    QCOMPARE(set.value(0, 7), QVariant(0.0025));
    QCOMPARE(set.value(0, 8), QVariant(-32768));
    QCOMPARE(set.value(0, 9), QVariant(-128));
    QCOMPARE(set.value(0, 10), QVariant(255));
    QCOMPARE(set.value(0, 11), QVariant(65535));
    QCOMPARE(set.value(0, 12), QVariant(qint64(4294967295)));
    // The smallest qint64 must come back exactly, so 64-bit values never pass through a double.
    QCOMPARE(set.asInt(0, 13), std::numeric_limits<qint64>::min());
    QCOMPARE(set.value(0, 14), QVariant(true));
    QCOMPARE(set.value(0, 15), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(set.value(0, 16), QVariant(QTime(23, 59, 59)));
    // Milliseconds are kept: 250 here, and 7 in row 1, a one-digit millisecond value that has to
    // land at 7 ms rather than 700.
    QCOMPARE(set.value(0, 17), QVariant(QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0, 250))));
    QCOMPARE(set.asBytes(0, 18), QByteArray("\x00\xff\xa0", 3));

    QCOMPARE(set.asString(1, 1), QStringLiteral("ÇAĞRI \"ŞIK\" 'ÖĞÜ' İı"));
    QCOMPARE(set.value(1, 14), QVariant(false));
    QCOMPARE(set.value(1, 17), QVariant(QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0, 7))));
    QVERIFY(set.isNull(1, 4));                      // absent attribute = null

    // Row 3 holds the edge values: a date-time at 1899-12-30 midnight and a double of 1e300.
    QCOMPARE(set.value(3, 17), QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    QCOMPARE(set.value(3, 4), QVariant(1e300));
    QVERIFY(!set.isNull(3, 2));                     // present but empty: a value
    QCOMPARE(set.asString(3, 2), QString());
    QVERIFY(!set.isNull(3, 18));
}

// The same fixture decoded from bytes and from text must give equal values in every cell.
void TestDataPacketDecoder::textOverloadGivesTheSame()
{
    const QByteArray bytes = fixture("all_types_packet.xml");
    DataSet fromBytes;
    DataSet fromText;
    QVERIFY(decodeDataPacket(bytes, fromBytes));
    // The packet arrives as a JSON string: the text form ignores an encoding label.
    QString text = QString::fromUtf8(bytes);
    // Inserting encoding="UTF-16" makes the declaration disagree with the real content; the
    // QString overload must decode it anyway.
    text.replace(QStringLiteral("standalone="), QStringLiteral("encoding=\"UTF-16\" standalone="));
    QString error;
    QVERIFY2(decodeDataPacket(text, fromText, &error), qPrintable(error));
    QCOMPARE(fromText.recordCount(), fromBytes.recordCount());
    for (int r = 0; r < fromBytes.recordCount(); ++r) {
        for (int c = 0; c < fromBytes.fieldCount(); ++c)
            QCOMPARE(fromText.value(r, c), fromBytes.value(r, c));
    }
}

// Three ways for a packet to carry no rows: an empty ROWDATA element, a self-closed one, and none
// at all.
void TestDataPacketDecoder::emptyPacketKeepsColumns_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty ROWDATA") << packet(twoFields, "");
    QTest::newRow("self-closed ROWDATA")
            << QByteArray("<DATAPACKET><METADATA><FIELDS>" + twoFields
                          + "</FIELDS></METADATA><ROWDATA/></DATAPACKET>");
    QTest::newRow("no ROWDATA")
            << QByteArray("<DATAPACKET><METADATA><FIELDS>" + twoFields
                          + "</FIELDS></METADATA></DATAPACKET>");
}

// Decoding starts from previousLoad's ESKI column, so this also shows that the column list is
// replaced even when no rows follow.
void TestDataPacketDecoder::emptyPacketKeepsColumns()
{
    QFETCH(QByteArray, xml);
    DataSet set = previousLoad();
    QString error;
    QVERIFY2(decodeDataPacket(xml, set, &error), qPrintable(error));
    QCOMPARE(set.fieldCount(), 2);
    QCOMPARE(set.field(1).name, QStringLiteral("S"));
    QCOMPARE(set.field(1).size, 20);
    QCOMPARE(set.recordCount(), 0);
    // A recNo of -1 means there is no current record.
    QCOMPARE(set.recNo(), -1);
}

// The new row sets only S, so column 0 (N) is null, and the old ESKI column must be gone.
void TestDataPacketDecoder::secondLoadReplacesColumns()
{
    DataSet set = previousLoad();
    QVERIFY(decodeDataPacket(packet(twoFields, "<ROW S=\"x\"/>"), set));
    QCOMPARE(set.fieldCount(), 2);
    QCOMPARE(set.fieldIndex(QStringLiteral("ESKI")), -1);
    QCOMPARE(set.recordCount(), 1);
    QVERIFY(set.isNull(0, 0));
    QCOMPARE(set.asString(0, 1), QStringLiteral("x"));
}

// Each case decodes to one row, and expectedText is the value that row's S cell must read back as.
void TestDataPacketDecoder::markupVariants_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expectedText");   // S of the only row

    // Raw white space in an attribute value is normalized: CR LF counts as one line end, and each
    // line end or tab becomes one blank, so "a\r\nb\nc\td" reads as "a b c d".
    QTest::newRow("raw line break reads as a blank")
            << packet(twoFields, "<ROW S=\"a\r\nb\nc\td\"/>") << "a b c d";
    // Character references are not normalized, so the escaped CR LF stays two characters.
    QTest::newRow("escaped line break survives")
            << packet(twoFields, "<ROW S=\"a&#13;&#10;b\"/>") << "a\r\nb";
    // The value is quoted with single quotes so it can hold a double quote; the blanks around =
    // and N coming after S must both be accepted.
    QTest::newRow("blanks around =, attributes out of order")
            << packet(twoFields, "<ROW\n\tS = 'x\"y'  N =\"1\" />") << "x\"y";
    // A byte order mark, a declaration in single quotes, comments, a processing instruction, CDATA
    // inside PARAMS, text between elements, a ROW with a separate end tag and a blank before '>'
    // in an end tag must all be skipped without error.
    QTest::newRow("comments, PI and text between elements")
            << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<!-- c -->"
                          "<?app note?><DATAPACKET> <METADATA><!-- x --><FIELDS>" + twoFields
                          + "</FIELDS><PARAMS><CHANGE_LOG a=\"1\">t<![CDATA[<x>]]></CHANGE_LOG>"
                            "</PARAMS></METADATA>\n<ROWDATA>\n<ROW S=\"v\">\n</ROW>\n</ROWDATA >"
                            "</DATAPACKET>\n<!-- end -->\n")
            << "v";
    // A FIELD may hold child elements, and a string field may have no WIDTH.
    QTest::newRow("FIELD with child elements")
            << packet("<FIELD attrname=\"S\" fieldtype=\"string\"><PARAM Name=\"x\"/></FIELD>",
                      "<ROW S=\"w\"/>")
            << "w";
    // The same code point is written once as a hex character reference and once as four raw UTF-8
    // bytes; both must give the same characters in the QString.
    QTest::newRow("supplementary character")
            << packet(twoFields, "<ROW S=\"&#x1F697;\xF0\x9F\x9A\x97\"/>")
            << QString::fromUtf8("\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97");
    QTest::newRow("blank after =") << packet(twoFields, "<ROW S= \"v\" N=\"1\"/>") << "v";
    // Values longer than the sixteen bytes the scanner reads at once.
    QTest::newRow("entity and letters past sixteen bytes")
            << packet(twoFields, "<ROW N=\"1\" S=\"0123456789abcdef&amp;\xC3\x96"
                                 "0123456789abcde\xF0\x9F\x9A\x97&#10;x\"/>")
            << QString::fromUtf8("0123456789abcdef&\xC3\x96" "0123456789abcde"
                                 "\xF0\x9F\x9A\x97\nx");
    // The 14 characters before &quot; put that entity across bytes 14 to 19 of the value, so it
    // straddles the 16-byte block boundary.
    QTest::newRow("entity across the sixteenth byte")
            << packet(twoFields, "<ROW S=\"0123456789abcd&quot;ef\"/>")
            << "0123456789abcd\"ef";
    // In a value quoted with single quotes, a double quote inside it past the first block must not
    // be taken for the closing quote.
    QTest::newRow("other quote kind past sixteen bytes")
            << packet(twoFields, "<ROW S='0123456789abcdef\"0123456789abcdef\"' N=\"1\"/>")
            << "0123456789abcdef\"0123456789abcdef\"";
    // SS is listed first in the row, so a match on a name prefix would put "b" into S.
    QTest::newRow("field names that start alike")
            << packet(twoFields + "<FIELD attrname=\"SS\" fieldtype=\"string\"/>",
                      "<ROW SS=\"b\" S=\"a\"/>")
            << "a";
}

// S is looked up by name because the last case has a third column.
void TestDataPacketDecoder::markupVariants()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expectedText);
    DataSet set;
    QString error;
    QVERIFY2(decodeDataPacket(xml, set, &error), qPrintable(error));
    QCOMPARE(set.recordCount(), 1);
    QCOMPARE(set.asString(0, set.fieldIndex(QStringLiteral("S"))), expectedText);
}

void TestDataPacketDecoder::rowsLeaveOutAndReorderAttributes()
{
    // Rows of different lengths, some fields left out (null) and the order changing:
    // every value lands in its own row and field.
    const QByteArray fields = twoFields + "<FIELD attrname=\"D\" fieldtype=\"dateTime\"/>";
    // For row r, N is present when r % 3 != 0, S when r is even (with r % 40 x characters, so row
    // 0 has S present but empty), D when r % 5 == 0, and the order is reversed when r % 4 == 0.
    // Row 0, for example, has D and then S, and no N.
    QByteArray rows;
    for (int r = 0; r < 300; ++r) {
        const QByteArray n = r % 3 ? " N=\"" + QByteArray::number(r) + '"' : QByteArray();
        const QByteArray s = r % 2 ? QByteArray() : " S=\"" + QByteArray(r % 40, 'x') + '"';
        const QByteArray d = r % 5 ? QByteArray() : QByteArray(" D=\"20240115T10:30:00\"");
        rows += "<ROW" + (r % 4 ? n + s + d : d + s + n) + "/>";
    }
    DataSet set;
    QString error;
    QVERIFY2(decodeDataPacket(packet(fields, rows), set, &error), qPrintable(error));
    QCOMPARE(set.recordCount(), 300);
    for (int r = 0; r < 300; ++r) {
        QCOMPARE(set.isNull(r, 0), r % 3 == 0);
        // asInt of a null cell returns 0.
        QCOMPARE(set.asInt(r, 0), r % 3 ? r : 0);
        QCOMPARE(set.isNull(r, 1), r % 2 != 0);
        QCOMPARE(set.asString(r, 1), r % 2 ? QString() : QString(r % 40, QLatin1Char('x')));
        // The text "20240115T10:30:00" must read as 2024-01-15 10:30.
        QCOMPARE(set.value(r, 2), r % 5 ? QVariant()
                                        : QVariant(QDateTime(QDate(2024, 1, 15),
                                                             QTime(10, 30))));
    }
}

void TestDataPacketDecoder::numbersReadExactly()
{
    // Short decimals are computed directly, the rest by the standard conversion:
    // both give the double nearest to the text.
    QList<QByteArray> texts = {
        "0", "-0", "0.1", "1234.5", "-0.25", "007", ".5", "5.", "1E-5", "2.5e+10",
        "1e22", "1e23", "9007199254740992", "9007199254740993", "0.3000000000000000444",
        "123456789012345678901234567890", "1.7976931348623157e308",
        "0.000000000000000000000000001"};
    // And many of up to nineteen digits, as prices are written to 17 places,
    // with the point anywhere and exponents up to the limits of the short way.
    quint64 state = 0x9E3779B97F4A7C15ull;
    // A shift-and-xor step over a fixed seed, so every run produces the same 4000 texts.
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 4000; ++i) {
        // The value is below 10^19, so it has up to 19 digits, and the truncate call then keeps 1
        // to 19 of them.
        QByteArray digits = QByteArray::number(next() % 10000000000000000000ull);
        digits.truncate(int(1 + next() % 19));
        // The point can go at any of size + 1 positions, which also produces forms like ".5" and
        // "5.".
        digits.insert(int(next() % quint64(digits.size() + 1)), '.');
        if (digits == ".")
            digits = "0";
        // Every third text gets an exponent from -30 to 30; odd i are negative.
        if (i % 3 == 0)
            digits += 'e' + QByteArray::number(int(next() % 61) - 30);
        texts.append((i % 2 ? "-" : "") + digits);
    }
    // 38517.3 written with 17 significant digits, the length at which a double prints without
    // loss.
    texts.append(QByteArray::number(38517.3, 'g', 17));
    // Nineteen digits whose value lies just off a midpoint between two doubles:
    // rounded first to 64 bits they would land on it and round the wrong way.
    texts += {"546211354798.2929158", "900959919077.2510376", "3.29879232671306777E9",
              "218431741410510465.5E-9"};
    QByteArray rows;
    for (const QByteArray &text : texts)
        rows += "<ROW V=\"" + text + "\"/>";
    DataSet set;
    QString error;
    QVERIFY2(decodeDataPacket(packet("<FIELD attrname=\"V\" fieldtype=\"r8\"/>", rows), set,
                              &error),
             qPrintable(error));
    QCOMPARE(set.recordCount(), texts.size());
    for (int r = 0; r < texts.size(); ++r) {
        // strtod on the same text is the reference, and the memcmp compares bits, so "-0" and "0"
        // must differ just as strtod makes them differ, which == would not show.
        const double expected = std::strtod(texts.at(r).constData(), nullptr);
        const double read = set.asDouble(r, 0);
        QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0, texts.at(r).constData());
    }
}

// Each case pairs a bad packet with a fragment of the error message it must produce.
void TestDataPacketDecoder::malformed_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("errorPart");

    // field builds a single column V of the given type, and value builds a row setting V, so each
    // type case changes only the text under test.
    const auto field = [](const char *type) {
        return QByteArray("<FIELD attrname=\"V\" fieldtype=\"") + type + "\"/>";
    };
    const auto value = [](const char *v) { return QByteArray("<ROW V=\"") + v + "\"/>"; };

    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("not XML") << QByteArray("hello") << "outside";
    QTest::newRow("other root") << QByteArray("<PACKET/>") << "not DATAPACKET";
    // A packet with no METADATA reports that ROWDATA came first.
    QTest::newRow("no METADATA") << QByteArray("<DATAPACKET><ROWDATA/></DATAPACKET>")
                                 << "ROWDATA before";
    QTest::newRow("no FIELDS") << QByteArray("<DATAPACKET><METADATA/></DATAPACKET>")
                               << "no METADATA/FIELDS";
    QTest::newRow("unknown fieldtype") << packet(field("nested"), "")
                                       << "unknown fieldtype nested";
    QTest::newRow("FIELD without attrname")
            << packet("<FIELD fieldtype=\"i4\"/>", "") << "without attrname";
    QTest::newRow("FIELD without fieldtype")
            << packet("<FIELD attrname=\"V\"/>", "") << "without fieldtype";
    QTest::newRow("field twice") << packet(field("i4") + field("r8"), "") << "described twice";
    QTest::newRow("bad WIDTH")
            << packet("<FIELD attrname=\"V\" fieldtype=\"string\" WIDTH=\"-1\"/>", "") << "WIDTH";
    QTest::newRow("attribute names no field") << packet(twoFields, "<ROW X=\"1\"/>")
                                              << "attribute X names no field";
    QTest::newRow("repeated attribute") << packet(twoFields, "<ROW N=\"1\" N=\"2\"/>")
                                        << "repeated";
    QTest::newRow("mismatched end tag")
            << QByteArray(packet(twoFields, "<ROW N=\"1\"></RW>")) << "does not close";
    QTest::newRow("unquoted value") << packet(twoFields, "<ROW N=1/>") << "quoted";
    QTest::newRow("no blank between attributes") << packet(twoFields, "<ROW N=\"1\"S=\"a\"/>")
                                                 << "white space expected";
    QTest::newRow("< in value") << packet(twoFields, "<ROW S=\"a<b\"/>") << "'<'";
    QTest::newRow("unknown entity") << packet(twoFields, "<ROW S=\"&nbsp;\"/>")
                                    << "unknown entity";
    QTest::newRow("bare ampersand") << packet(twoFields, "<ROW S=\"a & b\"/>") << "'&'";
    QTest::newRow("reference to NUL") << packet(twoFields, "<ROW S=\"&#0;\"/>")
                                      << "does not allow";
    QTest::newRow("reference out of range") << packet(twoFields, "<ROW S=\"&#x110000;\"/>")
                                            << "reference";
    QTest::newRow("raw control character") << packet(twoFields, "<ROW S=\"a\x01\"/>")
                                           << "control character";
    QTest::newRow("invalid UTF-8") << packet(twoFields, "<ROW S=\"\xC3\x28\"/>") << "UTF-8";
    QTest::newRow("overlong UTF-8") << packet(twoFields, "<ROW S=\"\xC0\xAF\"/>") << "UTF-8";
    // Wherever the bad bytes stand: values read in one step or decoded, markup
    // inside and between rows, the field list, after the root.
    QTest::newRow("U+FFFF in a text") << packet(twoFields, "<ROW S=\"a\xEF\xBF\xBF\"/>")
                                      << "UTF-8";
    QTest::newRow("invalid UTF-8 beside a reference")
            << packet(twoFields, "<ROW S=\"&amp;\xC3\x28\"/>") << "UTF-8";
    QTest::newRow("invalid UTF-8 in a number") << packet(twoFields, "<ROW N=\"1\xC3\"/>")
                                               << "UTF-8";
    QTest::newRow("invalid UTF-8 in the row state")
            << packet(twoFields, "<ROW RowState=\"\xFF\" N=\"1\"/>") << "UTF-8";
    QTest::newRow("invalid UTF-8 inside a row")
            << packet(twoFields, "<ROW N=\"1\">\xFF</ROW>") << "UTF-8";
    QTest::newRow("invalid UTF-8 between rows")
            << packet(twoFields, "<ROW N=\"1\"/><!--\xFF--><ROW N=\"2\"/>") << "UTF-8";
    QTest::newRow("invalid UTF-8 in a field name")
            << packet("<FIELD attrname=\"N\xFF\" fieldtype=\"i4\"/>", "<ROW/>") << "UTF-8";
    QTest::newRow("invalid UTF-8 after the root")
            << QByteArray(packet(twoFields, "<ROW N=\"1\"/>") + "<!--\xFF-->") << "UTF-8";
    QTest::newRow("encoding not UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><DATAPACKET/>")
            << "unsupported encoding";
    QTest::newRow("DOCTYPE") << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]><DATAPACKET/>")
                             << "document type";
    QTest::newRow("content after root") << QByteArray(packet(twoFields, "") + "<x/>")
                                        << "after the end";
    QTest::newRow("two roots") << QByteArray(packet(twoFields, "") + "<DATAPACKET/>")
                               << "after the end";
    QTest::newRow("second declaration")
            << QByteArray(packet(twoFields, "") + packet(twoFields, "")) << "XML declaration";
    QTest::newRow("declaration later") << QByteArray(" <?xml version=\"1.0\"?><DATAPACKET/>")
                                       << "XML declaration";
    QTest::newRow("double hyphen in comment")
            << QByteArray("<!-- a -- b --><DATAPACKET/>") << "'--'";
    // Integer text is read strictly: no fraction and no leading blank.
    QTest::newRow("integer with fraction") << packet(field("i4"), value("1.5")) << "integer";
    QTest::newRow("integer with blank") << packet(field("i4"), value(" 1")) << "integer";
    // 2147483648 is one more than the Int32 maximum, and the i8 case is one more than the qint64
    // maximum.
    QTest::newRow("i4 out of range") << packet(field("i4"), value("2147483648")) << "range";
    QTest::newRow("ui1 negative") << packet(field("ui1"), value("-1")) << "range";
    QTest::newRow("i8 overflow") << packet(field("i8"), value("9223372036854775808"))
                                 << "range";
    QTest::newRow("number with comma") << packet(field("r8"), value("1,5")) << "a number";
    QTest::newRow("number inf") << packet(field("r8"), value("inf")) << "a number";
    // A number whose exponent overflows a double is rejected rather than read as infinity.
    QTest::newRow("number overflow") << packet(field("r8"), value("1e999")) << "a number";
    QTest::newRow("number bare exponent") << packet(field("r8"), value("1e")) << "a number";
    QTest::newRow("empty number") << packet(field("r8"), value("")) << "a number";
    QTest::newRow("boolean lower case") << packet(field("boolean"), value("true"))
                                        << "TRUE or FALSE";
    // 2023 is not a leap year, so February 29 fails here while the fixture's 2024-02-29 passes.
    QTest::newRow("date invalid day") << packet(field("date"), value("20230229")) << "YYYYMMDD";
    QTest::newRow("date with dashes") << packet(field("date"), value("2023-02-01"))
                                      << "YYYYMMDD";
    QTest::newRow("time with hour 24") << packet(field("time"), value("24:00:00"))
                                       << "hh:nn:ss";
    QTest::newRow("date-time bare date") << packet(field("dateTime"), value("20240115"))
                                         << "YYYYMMDDThh";
    QTest::newRow("date-time bad separator")
            << packet(field("dateTime"), value("20240115X10:30:00")) << "YYYYMMDDThh";
    // After the seconds, either no fraction or a point followed by exactly the accepted digits is
    // allowed; ".25" and a point with nothing after it both fail.
    QTest::newRow("date-time two millis")
            << packet(field("dateTime"), value("20240115T10:30:00.25")) << "YYYYMMDDThh";
    QTest::newRow("date-time dangling point")
            << packet(field("dateTime"), value("20240115T10:30:00.")) << "YYYYMMDDThh";
    // Hex text needs an even number of digits, each of them a hex digit.
    QTest::newRow("odd hex") << packet(field("bin.hex"), value("ABC")) << "hexadecimal";
    QTest::newRow("bad hex") << packet(field("bin.hex"), value("0G")) << "hexadecimal";
    // 5000 open elements and no end: the decoder must stop with a depth error.
    QTest::newRow("deep nesting")
            << QByteArray("<DATAPACKET>" + QByteArray("<a>").repeated(5000)) << "too deeply";
}

// Each case starts from previousLoad, so verifyPreviousLoad shows that a failed decode leaves the
// set unchanged; the error must also name a line.
void TestDataPacketDecoder::malformed()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, errorPart);
    DataSet set = previousLoad();
    QString error;
    QVERIFY(!decodeDataPacket(xml, set, &error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("line")), qPrintable(error));
    verifyPreviousLoad(set);
}

void TestDataPacketDecoder::truncatedAtEveryByte()
{
    const QByteArray whole = fixture("all_types_packet.xml");
    // rootEnd is the offset just past the root's end tag; every shorter prefix is incomplete.
    const int rootEnd = whole.indexOf("</DATAPACKET>") + int(qstrlen("</DATAPACKET>"));
    // One set is reused for every prefix, so any change left behind by a failed decode would show
    // in the check after the loop.
    DataSet set = previousLoad();
    for (int length = 0; length < rootEnd; ++length) {
        // Each prefix sits in its own exact-size block, so reading even one byte past the cut is
        // reported by the sanitizers.
        const ExactBytes prefix(whole.left(length));
        QString error;
        QVERIFY2(!decodeDataPacket(prefix.view(), set, &error),
                 qPrintable(QString::number(length)));
        QVERIFY(!error.isEmpty());
    }
    verifyPreviousLoad(set);
    // The prefix that ends right at the root's end tag decodes fully, so nothing after the root is
    // needed.
    QVERIFY(decodeDataPacket(whole.left(rootEnd), set));
    QCOMPARE(set.recordCount(), 4);
}

void TestDataPacketDecoder::corruptedBytesNeverCrash()
{
    // Every byte replaced by each character that matters to the scanner: the decoder
    // either reads a packet or reports an error, and a failure keeps the old content.
    const QByteArray whole = fixture("all_types_packet.xml");
    // Markup characters, quotes, an entity start, a blank, a line end, UTF-8 lead and continuation
    // bytes, and characters that take part in dates and numbers.
    const QByteArray replacements("<>/=\"'&;# \n\x80\xC3T0-.x");
    int failures = 0;
    for (int i = 0; i < whole.size(); ++i) {
        for (char r : replacements) {
            QByteArray damaged = whole;
            damaged[i] = r;
            DataSet set = previousLoad();
            QString error;
            // A corrupted packet that still decodes is accepted without further checks; only
            // failures are checked for a message and for keeping both earlier rows.
            if (!decodeDataPacket(damaged, set, &error)) {
                ++failures;
                QVERIFY(!error.isEmpty());
                QCOMPARE(set.recordCount(), 2);
            }
        }
    }
    // Shows that the loop reached the error path at least once.
    QVERIFY(failures > 0);
}

void TestDataPacketDecoder::asciiTextEndingOnABlock()
{
    // The text check takes plain ASCII sixty-four bytes at a time; whatever the length of
    // the answer, it stops at the answer's last byte. Trailing line ends move the end
    // through every position of a block.
    const QByteArray base = packet(twoFields, "<ROW N=\"7\" S=\"abc\"/>");
    // 128 extra line ends cover two 64-byte blocks, so the last byte lands on every offset within
    // a block.
    for (int extra = 0; extra < 128; ++extra) {
        const ExactBytes bytes(base + QByteArray(extra, '\n'));
        DataSet set;
        QString error;
        QVERIFY2(decodeDataPacket(bytes.view(), set, &error),
                 qPrintable(QString::number(extra) + QLatin1Char(' ') + error));
        QCOMPARE(set.recordCount(), 1);
    }
}

// The macro provides main with a QCoreApplication, and the .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDataPacketDecoder)
#include "tst_datapacketdecoder.moc"
