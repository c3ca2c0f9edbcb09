// The stand-in's own encoders and rules, without a server: JSON values, data
// packet escaping, JSON tables, price arithmetic, search folding, pictures, the
// computer ID and dates.
#include "computerid.h"
#include "datapacket.h"
#include "gifwriter.h"
#include "jsontable.h"
#include "jsonvalue.h"
#include "media.h"
#include "methodhelpers.h"
#include "pricing.h"
#include "stocksearchindex.h"
#include "textfold.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace standin;

// Each slot calls the library functions directly, with no server or database, so a failure points
// at one encoder or rule.
class TestStandinWire : public QObject
{
    Q_OBJECT

private slots:
    void jsonNumbers_data();
    void jsonNumbers();
    void jsonRejects_data();
    void jsonRejects();
    void packetEscapesText();
    void packetRefusesBadFieldNames();
    void tableShape();
    void lineAmountsAsTheDialog();
    void roundingAndTexts();
    void searchFolding();
    void searchIndexFindsWhatAScanFinds_data();
    void searchIndexFindsWhatAScanFinds();
    void picturesDecode();
    void computerId();
    void datesFromDayCounts();
};

// The integer flag follows the literal's form: only plain digits count, so 7.0 and 7e0 are numbers
// even though their value is whole.
void TestStandinWire::jsonNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<double>("value");
    QTest::newRow("int") << "7" << true << 7.0;
    QTest::newRow("fraction is not an integer") << "7.0" << false << 7.0;
    QTest::newRow("exponent is not an integer") << "7e0" << false << 7.0;
    QTest::newRow("negative") << "-2147483648" << true << -2147483648.0;
    // Twenty digits overflow int64, so the value is kept as a double and the flag is false.
    // QCOMPARE on doubles compares fuzzily, so 1e20 matches.
    QTest::newRow("beyond int64 is a number") << "99999999999999999999" << false << 1e20;
}

void TestStandinWire::jsonNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, integer);
    QFETCH(double, value);
    JsonParseResult r = parseJson(text.toStdString());
    QVERIFY(r.ok);
    QCOMPARE(r.value.isIntegerLiteral(), integer);
    QCOMPARE(r.value.toDouble(), value);
}

void TestStandinWire::jsonRejects_data()
{
    QTest::addColumn<QByteArray>("text");
    // 1e400 overflows a double, and the parser must refuse it.
    QTest::newRow("non-finite") << QByteArray("[1e400]");
    QTest::newRow("trailing garbage") << QByteArray("{} x");
    // A high surrogate escape with no low half after it.
    QTest::newRow("lone surrogate") << QByteArray("[\"\\ud800\"]");
    // The lead byte 0xC3 must be followed by a continuation byte, and 0x28 is not one.
    QTest::newRow("invalid UTF-8") << QByteArray("[\"\xc3\x28\"]");
    // A two-byte form of a character that fits in one byte.
    QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]");
    QTest::newRow("raw control character") << QByteArray("[\"a\nb\"]");
    QTest::newRow("NaN literal") << QByteArray("[NaN]");
    QTest::newRow("leading zero") << QByteArray("[01]");
    QTest::newRow("too deep") << QByteArray(100, '[');
    QTest::newRow("member named twice") << QByteArray("{\"_parameters\":[],\"_parameters\":[1]}");
    QTest::newRow("member named twice, once escaped")
        << QByteArray("[{\"a\":1,\"b\":{\"x\":1,\"\\u0078\":2}}]");
}

void TestStandinWire::jsonRejects()
{
    QFETCH(QByteArray, text);
    QVERIFY(!parseJson(text.toStdString()).ok);
}

// Text goes out with &, <, > and quotes as entities and CR, LF and tab as character references.
// Other control characters are dropped, ş stays as UTF-8, and a null field is left out of its ROW.
void TestStandinWire::packetEscapesText()
{
    ResultSet rs;
    rs.add("ADI", ColType::Text, 10);
    rs.add("FIYAT", ColType::Money);
    rs.add("T", ColType::DateTime);
    rs.add("B", ColType::Bool);
    // The literal is split after \x1f so that the hex escape cannot run on into the bytes of ş.
    rs.rows.push_back({std::string("A&B <\"x\">\r\n\tz\x01\x1f" "ş"), 1234.5,
                       "2024-03-05 14:07:09", true});
    rs.rows.push_back({DbValue(), 0.1, DbValue(), false});
    std::string xml = writeDataPacket(rs);
    QVERIFY(xml.find("ADI=\"A&amp;B &lt;&quot;x&quot;&gt;&#13;&#10;&#9;zş\"")
            != std::string::npos);
    QVERIFY(xml.find("FIYAT=\"1234.5\"") != std::string::npos);
    QVERIFY(xml.find("fieldtype=\"r8\" SUBTYPE=\"Money\"") != std::string::npos);
    // A DateTime is written as the date digits without separators, T, the time, then three zeros.
    QVERIFY(xml.find("T=\"20240305T14:07:09000\"") != std::string::npos);
    QVERIFY(xml.find("B=\"TRUE\"") != std::string::npos);
    QVERIFY(xml.find("<ROW FIYAT=\"0.1\" B=\"FALSE\"/>") != std::string::npos); // null: absent
    // Reading the whole packet through QXmlStreamReader shows that the escaping left well-formed
    // XML.
    QXmlStreamReader r(QString::fromStdString(xml));
    while (!r.atEnd())
        r.readNext();
    QVERIFY(!r.hasError());
}

void TestStandinWire::packetRefusesBadFieldNames()
{
    // Refused: the name RowState, a leading digit, a blank inside, and an empty name.
    for (const char *bad : {"RowState", "1ABC", "A B", ""}) {
        ResultSet rs;
        rs.add(bad, ColType::Int);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, writeDataPacket(rs));
    }
    ResultSet rs;
    rs.add("A", ColType::Int);
    rs.rows.push_back({1, 2}); // a row that does not fit its columns
    QVERIFY_THROWS_EXCEPTION(std::logic_error, writeDataPacket(rs));
}

// appendJsonTable writes a "table" member with one descriptor array per column, then one array of
// values per column under its name. The column codes and flags are compared as fixed text. A Date
// column keeps only its date part, and nulls stay null.
void TestStandinWire::tableShape()
{
    ResultSet rs;
    rs.add("CARINO", ColType::Int);
    rs.add("Döviz Tutar", ColType::Double);
    rs.add("TARIH", ColType::Date);
    rs.rows.push_back({12, 1.5, "2024-01-02 00:00:00"});
    rs.rows.push_back({13, DbValue(), DbValue()});
    std::string out;
    appendJsonTable(out, rs);
    QCOMPARE(out, std::string(
                      "{\"table\":[[\"CARINO\",6,0,0,0,0,0,0,true,false,0,false,false],"
                      "[\"Döviz Tutar\",7,1,0,0,0,0,0,true,false,0,false,false],"
                      "[\"TARIH\",2,2,0,0,0,0,0,true,false,0,false,false]],"
                      "\"CARINO\":[12,13],\"Döviz Tutar\":[1.5,null],"
                      "\"TARIH\":[\"2024-01-02\",null]}"));
}

void TestStandinWire::lineAmountsAsTheDialog()
{
    // P 100, Q 2, rates 10 and 5, VAT 20: discount 29, net 171, total 205.20.
    LineAmounts a = lineAmounts(100, 2, 20, 10, 5, 0, 0);
    QCOMPARE(a.tutar, 200.0);
    // Rates compound: 200 less 10 per cent is 180, and less 5 per cent is 171, so the discount is
    // 29, not 30.
    QCOMPARE(a.indirimTutar, 29.0);
    QCOMPARE(a.netTutar, 171.0);
    // Net over quantity: 171 / 2 = 85.5.
    QCOMPARE(a.netBirimFiyat, 85.5);
    QCOMPARE(a.genelTutar, 205.2);
    QCOMPARE(a.vergiTutari, 34.2);
    // Rates of 0 or less are skipped: 10, 0, -5, 20 give 100 -> 90 -> 72.
    QCOMPARE(applyDiscounts(100, 10, 0, -5, 20), 72.0);
    // With Q 3 the amounts run 300 -> 270 -> 256.5, giving a discount of 43.5, and 256.5 plus 20
    // per cent is 307.8.
    LineAmounts b = lineAmounts(100, 3, 20, 10, 5, 0, 0);
    QCOMPARE(b.indirimTutar, 43.5);
    QCOMPARE(b.genelTutar, 307.8);
}

void TestStandinWire::roundingAndTexts()
{
    // Halves go away from zero for both signs.
    QCOMPARE(round2(0.125), 0.13);
    QCOMPARE(round2(-0.125), -0.13);
    // 1.005 is held in binary just below itself, yet round2 must still give 1.01.
    QCOMPARE(round2(1.005), 1.01);
    QCOMPARE(round2(1234567.891), 1234567.89);
    // discountText joins the nonzero rates with '+' in decimal-comma form. 0.125 shows as 0,12
    // although round2(0.125) is 0.13, and 3.999999999999 shows as 4.
    QCOMPARE(discountText(10, 5, 0, 2.5), std::string("10+5+2,5"));
    QCOMPARE(discountText(0, 0, 0, 0), std::string());
    QCOMPARE(discountText(12.75, 0.125, 7.1, 3.999999999999), std::string("12,75+0,12+7,1+4"));
    // Dots go between thousands, a comma before the decimals, and there are always two decimals.
    QCOMPARE(turkishMoney(1234567.5), std::string("1.234.567,50"));
    QCOMPARE(turkishMoney(-0.5), std::string("-0,50"));
    // 0.1 must come out as 0.1, not as a long binary expansion.
    QCOMPARE(shortestDouble(0.1), std::string("0.1"));
    QCOMPARE(shortestDouble(1234.5), std::string("1234.5"));
}

void TestStandinWire::searchFolding()
{
    // Turkish letters map to plain capitals, dotted İ and i both go to I, and blanks are dropped.
    QCOMPARE(foldForSearch("şişe ığdır ÇÖĞÜ İi"), std::string("SISEIGDIRCOGUII"));
    QCOMPARE(foldForSearch("0 986-494.123"), std::string("0986494123"));
    std::vector<std::string> t = searchTerms("  fren   balatası  ");
    QCOMPARE(t.size(), size_t(2));
    QCOMPARE(t[1], std::string("BALATASI"));
    // A text of punctuation only yields no terms, since words that fold to nothing are left out.
    QVERIFY(searchTerms(" - . ").empty());
}

void TestStandinWire::searchIndexFindsWhatAScanFinds_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<int>("limit");
    QTest::newRow("one word") << "FREN" << 100;
    QTest::newRow("two words, any order") << "ON FREN" << 100;
    QTest::newRow("short words only") << "ON A" << 100;
    QTest::newRow("a piece repeated") << "AAAA" << 100;
    QTest::newRow("no such piece") << "QQQ" << 100;
    // Its pieces occur in the texts, but the whole word occurs in none.
    QTest::newRow("in no single text") << "ZZFR" << 100;
    QTest::newRow("other bytes") << "A|B" << 100;
    QTest::newRow("limited") << "FREN" << 2;
    QTest::newRow("nothing wanted") << "FREN" << 0;
}

// The index answers the texts that hold every word, in their order, exactly as
// a test of every text would.
void TestStandinWire::searchIndexFindsWhatAScanFinds()
{
    QFETCH(QString, terms);
    QFETCH(int, limit);
    const std::vector<std::string> texts = {
        "FRENBALATASION", "AAAAFREN", "ZZ", "FRENSOL|ONARKA", "A|BFREN", "BALATAON",
        "", "ONFRENONFREN", "AAAFRE", "NFRENZZ", "XFREN\xC3\x87" "A"};
    // All texts are added before build, and find is called only after build.
    StockSearchIndex index;
    for (const std::string &t : texts)
        index.add(t);
    index.build();
    std::vector<std::string> words;
    for (const QString &w : terms.split(' '))
        words.push_back(w.toStdString());
    std::vector<uint32_t> expected;
    // The scan keeps text indices in ascending order and stops at limit; find must match both the
    // order and the cut-off.
    for (uint32_t k = 0; k < texts.size() && expected.size() < size_t(limit); ++k) {
        bool all = true;
        for (const std::string &w : words)
            all = all && texts[k].find(w) != std::string::npos;
        if (all)
            expected.push_back(k);
    }
    QCOMPARE(index.find(words, size_t(limit)), expected);
}

// Each generated picture must be recognised from its bytes as the stated format and must decode;
// the header banner must hold two frames.
void TestStandinWire::picturesDecode()
{
    struct Case
    {
        std::string bytes;
        const char *format;
        int frames;
    } cases[] = {{headerBannerGif(), "gif", 2},
                 {topBannerGif(), "gif", 1},
                 {bottomBannerBmp(), "bmp", 1},
                 {stockPictureJpeg(7, "FREN DİSKİ", "BOSCH"), "jpeg", 1},
                 {announcementJpeg(1, "KAMPANYA", "metin"), "jpeg", 1}};
    for (const Case &c : cases) {
        QByteArray data = QByteArray::fromStdString(c.bytes);
        QBuffer buf(&data);
        QImageReader reader(&buf);
        QCOMPARE(reader.format(), QByteArray(c.format));
        QImage first = reader.read();
        QVERIFY2(!first.isNull(), qPrintable(reader.errorString()));
        if (c.frames > 1)
            QCOMPARE(reader.imageCount(), c.frames);
        QVERIFY(c.bytes.size() > 1200);
    }
    // The GIF writer's LZW survives a picture with many colours and long runs.
    QImage img(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            img.setPixel(x, y, y < 100 ? qRgb(x % 256, y * 2, (x * y) % 256) : qRgb(0, 0, 200));
    QImage back;
    QVERIFY(back.loadFromData(QByteArray::fromStdString(writeGif({img})), "GIF"));
    QCOMPARE(back.size(), img.size());
    // Every pixel decodes to the palette colour it was quantised to.
    QImage expected = img.convertToFormat(QImage::Format_Indexed8,
                                          Qt::ThresholdDither | Qt::AvoidDither)
                          .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), expected);
}

// A fake sysfs tree under a temporary directory is filled step by step, adapters first and then
// disks. Each step shows which source localComputerId now prefers.
void TestStandinWire::computerId()
{
    QTemporaryDir dir;
    auto write = [&](const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(dir.path() + path).path());
        QFile f(dir.path() + path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const std::string root = dir.path().toStdString();
    QCOMPARE(localComputerId(root), std::string()); // nothing readable: empty
    write("/class/net/lo/address", "00:00:00:00:00:00\n");
    write("/class/net/lo/ifindex", "1\n");
    write("/class/net/eth0/address", "00:00:00:00:00:00\n");
    write("/class/net/eth0/ifindex", "2\n");
    write("/class/net/eth1/address", "00:1a:2b:3c:4d:5e\n");
    write("/class/net/eth1/ifindex", "3\n");
    // A tunnel's four-byte address is no adapter address: skipped as the client does.
    write("/class/net/tunl0/address", "00:00:00:00\n");
    write("/class/net/tunl0/ifindex", "2\n");
    // lo and eth0 are all zero and tunl0 is too short, so eth1 gives the ID, in capitals joined by
    // '-'.
    QCOMPARE(localComputerId(root), std::string("00-1A-2B-3C-4D-5E"));
    write("/block/sdb/removable", "1\n");
    write("/block/sdb/device/serial", "USBSTICK\n");
    write("/block/vda/removable", "0\n");
    // A virtio disk keeps its serial beside the block device, not under device/.
    write("/block/vda/serial", "916631969874624\n");
    // The removable sdb is passed over, and the fixed disk's serial now wins over the adapter
    // address.
    QCOMPARE(localComputerId(root), std::string("916631969874624"));
    write("/block/vda/device/serial", "  ab 12 cd \n");
    // device/serial beats the serial beside the block device, and it is upper-cased with every
    // blank removed.
    QCOMPARE(localComputerId(root), std::string("AB12CD"));
}

// Day counts run from 1899-12-30 as day 0, with the fraction as the time of day, so 45000.5 is
// noon.
void TestStandinWire::datesFromDayCounts()
{
    QCOMPARE(dateFromDays(0), std::string("1899-12-30 00:00:00"));
    QCOMPARE(dateFromDays(45000.5), std::string("2023-03-15 12:00:00"));
    // For -1.25 the whole part gives 1899-12-29, and the fraction .25 is counted forward from
    // midnight as 06:00.
    QCOMPARE(dateFromDays(-1.25), std::string("1899-12-29 06:00:00"));
    // A count this large is out of range and raises MethodError.
    QVERIFY_THROWS_EXCEPTION(MethodError, dateFromDays(1e12));
}

QTEST_MAIN(TestStandinWire)
#include "tst_standin_wire.moc"
