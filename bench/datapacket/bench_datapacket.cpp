// Measures the decode of a stock search answer of 50,000 rows x 45 fields (about
// 40 MB of XML data packet) into a dataset, against pugixml's DOM parse of the same
// bytes and a plain memory copy, and the decode of the same rows as a JSON table
// against RapidJSON's DOM parse of the same bytes. Prints the median of seven runs
// of each, and the memory the decoded rows take (resident and heap, per row).

#include "server/dataset/datapacketdecoder.h"
#include "server/dataset/tabledecoder.h"

#include <pugixml.hpp>
#include <rapidjson/document.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace orvan;

namespace {

// Rows in both the XML packet and the JSON table; the decode checks and the per-row memory and
// size figures divide by it too.
constexpr int rowCount = 50000;
// Timed repetitions of each measurement; with seven, the median is element 3 of the sorted times.
constexpr int runs = 7;

// Text kinds become string.uni in the packet, and R8 and Money share one packet type (Money only
// adds a subtype), but each kind gets its own code in the JSON descriptor.
enum class Kind { I4, Text, R8, Money, Boolean, DateTime };

// A width of 0 means no WIDTH attribute in the packet; in the JSON descriptor the width is written
// as it is, 0 included.
struct Column
{
    const char *name;
    Kind kind;
    int width;
};

// The stock row of a search answer, as the server sends it.
const std::vector<Column> columns = {
    {"STOK_STOKNO", Kind::I4, 0},      {"BARKOD", Kind::Text, 30},
    {"ADI", Kind::Text, 100},          {"FINISHKOD", Kind::Text, 30},
    {"MARKA", Kind::Text, 50},         {"MODEL", Kind::Text, 50},
    {"KDV", Kind::R8, 0},              {"FIYAT", Kind::R8, 0},
    {"IND1", Kind::R8, 0},             {"IND2", Kind::R8, 0},
    {"IND3", Kind::R8, 0},             {"IND4", Kind::R8, 0},
    {"K", Kind::I4, 0},                {"Y", Kind::I4, 0},
    {"LISTEFIYAT1", Kind::R8, 0},      {"KAMPFIYAT", Kind::R8, 0},
    {"NETFIYAT", Kind::R8, 0},         {"KDVDAHIL", Kind::R8, 0},
    {"INDIRIMYAZI", Kind::Text, 40},   {"DURUM", Kind::I4, 0},
    {"RESIM", Kind::I4, 0},            {"KALAN", Kind::R8, 0},
    {"ALINANSIPARIS", Kind::R8, 0},    {"VERILENSIPARIS", Kind::R8, 0},
    {"OEM1", Kind::Text, 30},          {"OEM2", Kind::Text, 30},
    {"OEM3", Kind::Text, 30},          {"OEM4", Kind::Text, 30},
    {"OEMNO", Kind::Text, 30},         {"URETICIKODU", Kind::Text, 30},
    {"BARKOD_BARKODNO", Kind::Text, 30}, {"DIGERADI", Kind::Text, 100},
    {"DPKOD", Kind::Text, 20},         {"PKOD", Kind::Text, 20},
    {"BIRIM", Kind::Text, 10},         {"ANAGRUP", Kind::Text, 50},
    {"OZELKOD", Kind::Text, 30},       {"ESKIFIYAT", Kind::R8, 0},
    {"TUTAR_TL", Kind::Money, 0},      {"DOVIZ_TUTAR", Kind::Money, 0},
    {"AKTIF", Kind::Boolean, 0},       {"KAMPANYALI", Kind::Boolean, 0},
    {"KAYITTARIHI", Kind::DateTime, 0}, {"GUNCELLEMETARIHI", Kind::DateTime, 0},
    {"ACIKLAMA", Kind::Text, 0},
};

// An xorshift generator with a fixed starting state. makePacket and makeJsonTable each start a
// fresh one and call rowValues in the same order, so both formats carry exactly the same values.
struct Random
{
    quint64 state = 0x9E3779B97F4A7C15ull;
    // Three shift-and-xor steps advance the 64-bit state; the result is state shifted right by 11
    // and truncated to 32 bits, i.e. bits 11 to 42 of the state.
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return quint32(state >> 11);
    }
    // A value in 0..n-1 by modulo; n must be positive.
    int below(int n) { return int(next() % quint32(n)); }
};

// rowValues picks from these tables with hard-coded counts (8, 8, 4, 4), so a table's length and
// its count there must change together. The Turkish letters give the decoder non-ASCII text.
const char *const brands[] = {"BOSCH", "VALEO", "MAHLE", "FEBİ", "SACHS", "ÖZTÜRK OTO",
                              "LEMFÖRDER", "TRW"};
const char *const names[] = {"FREN BALATASI ÖN", "YAĞ FİLTRESİ", "DEBRİYAJ SETİ",
                             "AMORTİSÖR ARKA SAĞ", "HAVA FİLTRESİ", "ROT BAŞI SOL",
                             "SU POMPASI", "TRİGER SETİ GÜÇLENDİRİLMİŞ"};
const char *const units[] = {"ADET", "TAKIM", "LT", "KG"};
const char *const groups[] = {"FREN SİSTEMİ", "MOTOR", "SÜSPANSİYON", "ELEKTRİK"};

// Prefix plus a number from 100000 to 999999, so always six digits: "K" and below() = 42 give
// "K100042".
QByteArray code(Random &random, const char *prefix)
{
    return QByteArray(prefix) + QByteArray::number(100000 + random.below(900000));
}

// 0.00 to 99999.99. With 17 significant digits the double round-trips, so a quotient not exact in
// binary, such as 29 / 100.0, comes out in full as 0.28999999999999998.
QByteArray price(Random &random)
{
    return QByteArray::number(random.below(10000000) / 100.0, 'g', 17);
}

// One row's values as text (the data packet form); dates in packet form.
std::vector<QByteArray> rowValues(Random &random, int row)
{
    // One value per column, in the order of columns; makePacket and makeJsonTable index these by
    // column position.
    std::vector<QByteArray> values;
    for (const Column &c : columns) {
        const QByteArray name(c.name);
        switch (c.kind) {
        case Kind::I4:
            // STOK_STOKNO is unique per row (100000 + row); every other integer column gets 0 to
            // 5.
            values.push_back(QByteArray::number(name == "STOK_STOKNO" ? 100000 + row
                                                                      : random.below(6)));
            break;
        case Kind::R8:
        case Kind::Money:
            // KDV is always 20, IND1 to IND4 get whole numbers 0 to 39, and every other R8 or
            // Money column gets a price. INDIRIMYAZI also starts with IND but is Text, so it never
            // reaches this branch.
            values.push_back(name == "KDV" ? QByteArray("20")
                             : name.startsWith("IND") ? QByteArray::number(random.below(40))
                             : price(random));
            break;
        case Kind::Boolean:
            // Boolean text as the packet writes it; makeJsonTable turns it into JSON true/false.
            values.push_back(random.below(2) ? "TRUE" : "FALSE");
            break;
        case Kind::DateTime:
            // A fixed 20-character layout: year 2020–2024, month 01–09, day 10–18, 'T', hh:mm:ss
            // with hour 10–19, minute 30–39 and second 00–09, then "000". Draws 2022, 3, 5, 7, 2,
            // 4 give "20220315T17:32:04000". makeJsonTable's mid() offsets depend on these
            // positions.
            values.push_back(QByteArray::number(2020 + random.below(5)) + "0"
                             + QByteArray::number(1 + random.below(9)) + "1"
                             + QByteArray::number(random.below(9)) + "T1"
                             + QByteArray::number(random.below(10)) + ":3"
                             + QByteArray::number(random.below(10)) + ":0"
                             + QByteArray::number(random.below(10)) + "000");
            break;
        case Kind::Text:
            // Two rows in three leave these four columns empty. The draw happens only for these
            // names, so other columns consume no random number here. A non-empty DIGERADI falls
            // through to the names table below.
            if ((name == "OEM3" || name == "OEM4" || name == "DIGERADI" || name == "OEMNO")
                    && random.below(3) != 0)
                values.push_back(QByteArray());       // mostly empty in real answers
            else if (name == "ADI" || name == "DIGERADI")
                values.push_back(names[random.below(8)]);
            else if (name == "MARKA")
                values.push_back(brands[random.below(8)]);
            else if (name == "BIRIM")
                values.push_back(units[random.below(4)]);
            else if (name == "ANAGRUP")
                values.push_back(groups[random.below(4)]);
            else if (name == "INDIRIMYAZI")
                values.push_back("%" + QByteArray::number(random.below(40)) + "+%5");
            else if (name == "ACIKLAMA")
                values.push_back(random.below(4) == 0 ? "Depo: 3&#13;&#10;Raf &quot;A&quot;"
                                                      : "");
            else
                values.push_back(code(random, c.width > 25 ? "" : "K"));
            break;
        }
    }
    return values;
}

const char *packetType(const Column &c)
{
    switch (c.kind) {
    case Kind::I4:
        return "i4";
    case Kind::Text:
        return "string.uni";
    case Kind::R8:
    case Kind::Money:
        return "r8";
    case Kind::Boolean:
        return "boolean";
    case Kind::DateTime:
        return "dateTime";
    }
    // Reached only for a value outside the enum, since the switch covers every kind.
    return "";
}

QByteArray makePacket()
{
    QByteArray xml;
    // 48 << 20 is 50,331,648 bytes, above the packet's size, so the row appends below don't
    // reallocate the buffer as it grows.
    xml.reserve(48 << 20);
    xml += "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
           "<METADATA><FIELDS>";
    for (const Column &c : columns) {
        xml += QByteArray("<FIELD attrname=\"") + c.name + "\" fieldtype=\"" + packetType(c)
                + "\"";
        // ACIKLAMA has width 0, so it is the one text field without a WIDTH attribute.
        if (c.kind == Kind::Text && c.width > 0)
            xml += " WIDTH=\"" + QByteArray::number(c.width) + "\"";
        if (c.kind == Kind::Money)
            xml += " SUBTYPE=\"Money\"";
        xml += "/>";
    }
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    // A fresh generator with the fixed state, so the rows match those of makeJsonTable.
    Random random;
    for (int row = 0; row < rowCount; ++row) {
        const std::vector<QByteArray> values = rowValues(random, row);
        xml += "<ROW";
        for (size_t i = 0; i < columns.size(); ++i) {
            // Each row is one ROW element with an attribute per column. Values go in unescaped, so
            // the references in ACIKLAMA reach the decoder as written, and empty values become
            // name="".
            xml += ' ';
            xml += columns[i].name;
            xml += "=\"";
            xml += values[i];
            xml += '"';
        }
        xml += "/>";
    }
    xml += "</ROWDATA></DATAPACKET>";
    return xml;
}

// Column-major: a "table" array of column descriptors first, then one key per column whose array
// holds that column's values in row order.
QByteArray makeJsonTable()
{
    QByteArray json = "{\"table\":[";
    int ordinal = 0;
    for (const Column &c : columns) {
        // The second slot of each descriptor is a per-kind type code that the table decoder reads.
        const int dataType = c.kind == Kind::I4 ? 6 : c.kind == Kind::Text ? 26
                : c.kind == Kind::R8 ? 7 : c.kind == Kind::Money ? 25
                : c.kind == Kind::Boolean ? 4 : 11;
        // Descriptors after the first are preceded by a comma.
        json += (ordinal ? ",[\"" : "[\"") + QByteArray(c.name) + "\","
                + QByteArray::number(dataType) + "," + QByteArray::number(ordinal)
                + ",0,0," + QByteArray::number(c.width) + ",0,0,true,false,0,false,false]";
        ++ordinal;
    }
    json += "]";
    // Rows are generated as in makePacket, then transposed into cells[column][row], because the
    // JSON is written one column at a time.
    std::vector<std::vector<QByteArray>> cells(columns.size());
    Random random;
    for (int row = 0; row < rowCount; ++row) {
        std::vector<QByteArray> values = rowValues(random, row);
        for (size_t i = 0; i < columns.size(); ++i)
            cells[i].push_back(std::move(values[i]));
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        json += ",\"" + QByteArray(columns[i].name) + "\":[";
        for (int row = 0; row < rowCount; ++row) {
            if (row)
                json += ',';
            const QByteArray &v = cells[i][size_t(row)];
            switch (columns[i].kind) {
            case Kind::Text: {
                // No other escaping is applied. Every other generated text is free of quotes and
                // backslashes, and the three references turn "Depo: 3&#13;&#10;Raf &quot;A&quot;"
                // into "Depo: 3\r\nRaf \"A\"".
                QByteArray text = v;
                text.replace("&#13;", "\\r").replace("&#10;", "\\n").replace("&quot;", "\\\"");
                json += '"' + text + '"';
                break;
            }
            case Kind::Boolean:
                json += v == "TRUE" ? "true" : "false";
                break;
            case Kind::DateTime:
                // Reorders the packet form by fixed offsets: "20220315T17:32:04000" becomes
                // "2022-03-15 17:32:04.000".
                json += '"' + v.mid(0, 4) + '-' + v.mid(4, 2) + '-' + v.mid(6, 2) + ' '
                        + v.mid(9, 8) + '.' + v.mid(17, 3) + '"';
                break;
            default:
                // Numbers go in as bare JSON numbers, the same text as in the packet.
                json += v;
            }
        }
        json += ']';
    }
    json += '}';
    return json;
}

// A single timing, used in the interleaved loops where entry i of each vector belongs to the same
// round.
double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The vector is taken by value so sorting leaves the caller's run order intact; the ratio loops
// pair entries by index.
double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the work `runs` times back to back, unlike the interleaved loops.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads VmRSS (in kB) from the Linux /proc file: "VmRSS:   12345 kB" is trimmed and split to give
// 12345. The function returns 0 if the file can't be opened or the line is missing.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Bytes the allocator has handed out and not taken back, mapped blocks included.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void print(const char *what, double ms, qsizetype bytes)
{
    // Throughput is bytes / 1e6 / seconds: 40,000,000 bytes in 200 ms print as 200 MB/s.
    std::printf("%-40s %9.1f ms %9.1f MB/s\n", what, ms, double(bytes) / 1e6 / (ms / 1e3));
}

} // namespace

int main(int argc, char **argv)
{
    // Built once; every decode and parse below works on these same bytes.
    const QByteArray xml = makePacket();
    // Any other first argument, or none, runs the full benchmark.
    if (argc > 1 && std::strcmp(argv[1], "--decode-only") == 0) {
        // For a profiler: only our decode, five times.
        for (int i = 0; i < runs; ++i) {
            DataSet set;
            decodeDataPacket(xml, set);
        }
        return 0;
    }
    std::printf("data packet: %d rows x %zu fields, %.1f MB (%.0f bytes a row)\n", rowCount,
                columns.size(), double(xml.size()) / 1e6, double(xml.size()) / rowCount);

    // Check once that the packet decodes completely, and what the decoded rows
    // hold in memory (measured on this first decode, before freed memory of
    // other decodes lingers in the heap).
    {
        // Both readings are taken before the DataSet exists, so the differences hold only what
        // this decode keeps.
        const long before = residentKb();
        const size_t heapBefore = heapInUse();
        DataSet check;
        QString error;
        if (!decodeDataPacket(xml, check, &error)) {
            std::printf("decode failed: %s\n", qPrintable(error));
            return 1;
        }
        // The row and field counts must match what makePacket generated, or the timings below
        // would not be comparable.
        if (check.recordCount() != rowCount || check.fieldCount() != int(columns.size())) {
            std::printf("decode gave %d rows, %d fields\n", check.recordCount(),
                        check.fieldCount());
            return 1;
        }
        // Resident kB converted to bytes; both figures are then split over rowCount for the
        // per-row numbers.
        const double residentBytes = double(residentKb() - before) * 1024.0;
        const double heapBytes = double(heapInUse() - heapBefore);
        std::printf("memory of the decoded dataset: resident %.1f MB (%.0f bytes a row), "
                    "heap in use %.1f MB (%.0f bytes a row)\n",
                    residentBytes / 1048576.0, residentBytes / rowCount,
                    heapBytes / 1048576.0, heapBytes / rowCount);
    }

    const double copyMs = medianMs([&] {
        // A fresh allocation each run, so the page faults of first touching it count in this time.
        std::unique_ptr<char[]> copy(new char[size_t(xml.size())]);
        std::memcpy(copy.get(), xml.constData(), size_t(xml.size()));
        // The volatile read of a copied byte keeps the compiler from discarding the copy.
        volatile char sink = copy[size_t(xml.size()) / 2];
        (void)sink;
    });
    // Zeroed once before timing so its pages are already mapped; this copy measures bandwidth
    // alone.
    std::unique_ptr<char[]> warm(new char[size_t(xml.size())]);
    std::memset(warm.get(), 0, size_t(xml.size()));
    const double warmCopyMs = medianMs([&] {
        std::memcpy(warm.get(), xml.constData(), size_t(xml.size()));
        volatile char sink = warm[size_t(xml.size()) / 2];
        (void)sink;
    });
    // pugixml's two loads and ours in turn on the same bytes, so that a busy
    // machine weighs on all of them alike.
    std::vector<double> pugiTimes, pugiInPlaceTimes, oursTimes;
    // The three loads alternate within each round, so entry i of each vector shares the machine's
    // state at that moment.
    for (int i = 0; i < runs; ++i) {
        pugiTimes.push_back(elapsedMs([&] {
            // The document is destroyed inside the lambda, so freeing its nodes counts in the
            // time, as the DataSet's destruction does for ours.
            pugi::xml_document document;
            const pugi::xml_parse_result result = document.load_buffer(xml.constData(),
                                                                       size_t(xml.size()));
            if (!result)
                std::printf("pugixml: %s\n", result.description());
        }));
        // In-place parsing writes into its buffer, so each round gets its own copy, made outside
        // the timed lambda.
        QByteArray buffer(xml.constData(), xml.size());
        pugiInPlaceTimes.push_back(elapsedMs([&] {
            pugi::xml_document document;
            document.load_buffer_inplace(buffer.data(), size_t(buffer.size()));
        }));
        oursTimes.push_back(elapsedMs([&] {
            DataSet set;
            decodeDataPacket(xml, set);
        }));
    }
    const double pugiMs = medianOf(pugiTimes);
    const double pugiInPlaceMs = medianOf(pugiInPlaceTimes);
    const double oursMs = medianOf(oursTimes);

    print("memcpy (fresh buffer)", copyMs, xml.size());
    print("memcpy (buffer already mapped)", warmCopyMs, xml.size());
    print("pugixml load_buffer (DOM, untyped)", pugiMs, xml.size());
    print("pugixml load_buffer_inplace", pugiInPlaceMs, xml.size());
    print("decodeDataPacket into DataSet (typed)", oursMs, xml.size());
    std::vector<double> xmlRatios, inPlaceRatios;
    for (size_t i = 0; i < oursTimes.size(); ++i) {
        // Per-round ratios, whose median is reported next to the ratio of the medians.
        xmlRatios.push_back(oursTimes[i] / pugiTimes[i]);
        inPlaceRatios.push_back(oursTimes[i] / pugiInPlaceTimes[i]);
    }
    std::printf("ratio ours / pugixml load_buffer: %.2f (target at most 1.0)\n",
                medianOf(xmlRatios));
    std::printf("  spread of the %d runs: %.2f to %.2f\n", runs,
                *std::min_element(xmlRatios.begin(), xmlRatios.end()),
                *std::max_element(xmlRatios.begin(), xmlRatios.end()));
    std::printf("ratio ours / pugixml in place:    %.2f\n", medianOf(inPlaceRatios));
    std::printf("  (medians of the ratios of each decode to the loads just before it; the\n"
                "   ratio of the medians is %.2f)\n",
                oursMs / pugiMs);

    const QByteArray json = makeJsonTable();
    std::printf("\nJSON table: %d rows x %zu columns, %.1f MB\n", rowCount, columns.size(),
                double(json.size()) / 1e6);
    {
        DataSet check;
        QString error;
        // The JSON path is checked once for success and row count before it is timed.
        if (!decodeJsonTable(json, check, &error) || check.recordCount() != rowCount) {
            std::printf("table decode failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    // RapidJSON and ours in turn on the same bytes, so that a busy machine weighs
    // on both alike.
    std::vector<double> rapidTimes, rapidInsituTimes, tableTimes;
    for (int i = 0; i < runs; ++i) {
        // start() is called again before each part and resets the timer, so one timer serves all
        // three.
        QElapsedTimer timer;
        timer.start();
        {
            rapidjson::Document document;
            document.Parse(json.constData(), size_t(json.size()));
            if (document.HasParseError())
                std::printf("RapidJSON: parse error %d\n", int(document.GetParseError()));
        }
        rapidTimes.push_back(double(timer.nsecsElapsed()) / 1e6);

        // Copied before the timer starts, so the copy isn't timed; ParseInsitu rewrites the buffer
        // and relies on QByteArray's terminating null.
        QByteArray buffer(json.constData(), json.size());
        timer.start();
        {
            rapidjson::Document document;
            document.ParseInsitu(buffer.data());
        }
        rapidInsituTimes.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.start();
        {
            DataSet set;
            decodeJsonTable(json, set);
        }
        tableTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    // Timed back to back through medianMs rather than interleaved, and the document it builds is
    // discarded.
    const double jsonParseMs = medianMs([&] { QJsonDocument::fromJson(json); });
    const double rapidMs = median(rapidTimes);
    const double tableMs = median(tableTimes);
    print("QJsonDocument::fromJson alone", jsonParseMs, json.size());
    print("RapidJSON Document::Parse (DOM)", rapidMs, json.size());
    print("RapidJSON Document::ParseInsitu (DOM)", median(rapidInsituTimes), json.size());
    print("decodeJsonTable into DataSet (typed)", tableMs, json.size());
    std::vector<double> ratios;
    for (size_t i = 0; i < tableTimes.size(); ++i)
        ratios.push_back(tableTimes[i] / rapidTimes[i]);
    std::printf("ratio ours / RapidJSON Parse: %.2f (target at most 1.0)\n", median(ratios));
    std::printf("  spread of the %d runs: %.2f to %.2f\n", runs,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  (median of the ratios of each decode to the parse just before it; the\n"
                "   ratio of the medians is %.2f)\n",
                tableMs / rapidMs);
    return 0;
}
