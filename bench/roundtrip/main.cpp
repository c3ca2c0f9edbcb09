// Round trip of one small remote call (open, AcilisReklamAdet, close) over
// loopback, as every call site of the client makes it, and for comparison the
// same call repeated on one open connection. Prints median, p99 and mean.
// The same small call against the stand-in's HTTP server, plain and over TLS
// (with the session resumed, as the client does, and with a full handshake
// each time), with the ratio of the resumed call's median to the plain one's,
// the processor time of a call (client and server together), and the
// processor time of the TLS handshakes alone, both sides in one thread over
// memory, which no socket or event loop can go below.
// Then two large answers of 50,000 rows x 45 fields, each taken from the socket
// into a dataset the way a view loads it, against decoding the same rows alone:
// a stock search as a data packet (about 40 MB) and a list as a JSON table.
// For each: median times, the median ratio of a load to the decode right after
// it (both under the same load of a busy machine) with the spread of those
// ratios, and the peak resident memory of the load. The large answers are
// served by a process of their own, prebuilt and written in one go, and one
// load and one decode run untimed first (the first run's page faults and the
// allocator's growth are not what a view's load costs).

#include "answerprocess.h"
#include "fakeserver.h"

#include "server/dataset/datapacketdecoder.h"
#include "server/dataset/dataset.h"
#include "server/dataset/tabledecoder.h"
#include "server/remotecall.h"
#include "server/resultlist.h"
#include "server/servermethods.h"
#include "server/tlsclient.h"

#ifdef ORVAN_BENCH_TLS
#include "tlstestserver.h"
#include <QDir>
#include <QTemporaryDir>
#include <openssl/ssl.h>
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace orvan;

namespace {

constexpr int calls = 2000;
constexpr int warmup = 100;
constexpr int largeRows = 50000;
constexpr int largeFields = 45;
constexpr int largeRuns = 7;
constexpr int partRuns = 3;
constexpr int warmupRuns = 1;

test::Exchange smallCall()
{
    test::Exchange exchange;
    exchange.response = "HTTP/1.1 200 OK\r\n"
                        "Content-Type: application/json;charset=UTF-8\r\n"
                        "Content-Length: 14\r\n\r\n"
                        "{\"result\":[3]}";
    return exchange;
}

void report(const char *what, std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    double sum = 0;
    for (qint64 v : ns)
        sum += double(v);
    const auto at = [&](double q) { return double(ns[size_t(q * (ns.size() - 1))]) / 1000.0; };
    std::printf("%-34s n=%zu  median %7.1f us  p99 %7.1f us  mean %7.1f us  max %7.1f us\n",
                what, ns.size(), at(0.5), at(0.99), sum / ns.size() / 1000.0, at(1.0));
}

// Field f of the large answers: an integer, a number or a text, in turn.
int kindOf(int field)
{
    return field % 3;
}

// A data packet of the stock search's size (the XML text itself).
QByteArray largePacket()
{
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                     "<METADATA><FIELDS>";
    for (int f = 0; f < largeFields; ++f) {
        const char *type = kindOf(f) == 0 ? "i4" : kindOf(f) == 1 ? "r8"
                                                                  : "string.uni\" WIDTH=\"30";
        xml += "<FIELD attrname=\"F" + QByteArray::number(f) + "\" fieldtype=\"" + type + "\"/>";
    }
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (int r = 0; r < largeRows; ++r) {
        xml += "<ROW";
        for (int f = 0; f < largeFields; ++f) {
            xml += " F" + QByteArray::number(f) + "=\"";
            if (kindOf(f) == 0)
                xml += QByteArray::number(r * 7 + f);
            else if (kindOf(f) == 1)
                xml += QByteArray::number(r * 0.25 + f);
            else
                xml += "FREN BALATASI \xc3\x96N";
            xml += '"';
        }
        xml += "/>";
    }
    xml += "</ROWDATA></DATAPACKET>";
    return xml;
}

// The same rows as a JSON table.
QByteArray largeTable()
{
    QByteArray json = "{\"table\":[";
    for (int f = 0; f < largeFields; ++f) {
        const int dataType = kindOf(f) == 0 ? 6 : kindOf(f) == 1 ? 7 : 26;
        json += (f ? ",[\"F" : "[\"F") + QByteArray::number(f) + "\","
                + QByteArray::number(dataType) + "," + QByteArray::number(f) + ",0,0,"
                + (kindOf(f) == 2 ? "30" : "0") + ",0,0,true,false,0,false,false]";
    }
    json += ']';
    for (int f = 0; f < largeFields; ++f) {
        json += ",\"F" + QByteArray::number(f) + "\":[";
        for (int r = 0; r < largeRows; ++r) {
            if (r)
                json += ',';
            if (kindOf(f) == 0)
                json += QByteArray::number(r * 7 + f);
            else if (kindOf(f) == 1)
                json += QByteArray::number(r * 0.25 + f);
            else
                json += "\"FREN BALATASI \xc3\x96N\"";
        }
        json += ']';
    }
    json += '}';
    return json;
}

// The HTTP answer carrying one result value.
QByteArray answerOf(const QByteArray &resultJson)
{
    const QByteArray body = "{\"result\":[" + resultJson + "]}";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=UTF-8\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray jsonString(const QByteArray &text)
{
    QByteArray escaped = text;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Starts a new peak of the resident memory; false when the system does not allow it.
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

struct LoadFigures
{
    double loadMs = 0;       // socket to dataset
    double decodeMs = 0;     // decode alone
    double ratio = 0;        // of a load to the decode right after it
    double minRatio = 0;     // the spread of those ratios over the runs
    double maxRatio = 0;
    double peakMb = 0;       // highest resident memory above the level before the load
    double processPeakMb = 0; // the process's highest resident memory during that load
    double beforeMb = 0;      // the process's resident memory before it
    bool peakMeasured = true;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs load and decode in turn, largeRuns times each (interleaved, so that a
// busy machine weighs on both alike).
LoadFigures measure(const std::function<int()> &load, const std::function<int()> &decode)
{
    LoadFigures figures;
    for (int i = 0; i < warmupRuns; ++i) {
        load();
        decode();
    }
    std::vector<double> loads, decodes;
    for (int i = 0; i < largeRuns; ++i) {
        figures.peakMeasured = resetPeak() && figures.peakMeasured;
        const long before = statusKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        int rows = load();
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        const long peak = statusKb("VmHWM:");
        if (double(peak - before) / 1024.0 > figures.peakMb) {
            figures.peakMb = double(peak - before) / 1024.0;
            figures.processPeakMb = double(peak) / 1024.0;
            figures.beforeMb = double(before) / 1024.0;
        }
        if (rows != largeRows)
            std::printf("unexpected record count %d\n", rows);
        timer.start();
        rows = decode();
        decodes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows != largeRows)
            std::printf("unexpected record count %d\n", rows);
    }
    figures.loadMs = median(loads);
    figures.decodeMs = median(decodes);
    std::vector<double> ratios;
    for (size_t i = 0; i < loads.size(); ++i)
        ratios.push_back(loads[i] / decodes[i]);
    figures.ratio = median(ratios);
    figures.minRatio = *std::min_element(ratios.begin(), ratios.end());
    figures.maxRatio = *std::max_element(ratios.begin(), ratios.end());
    return figures;
}

void print(const char *what, qsizetype answerBytes, const LoadFigures &f, const char *ratioTarget,
           const char *peakTarget)
{
    const double answerMb = double(answerBytes) / (1024.0 * 1024.0);
    std::printf("\n%s: %d rows x %d fields, %.1f MB answer, median of %d\n", what, largeRows,
                largeFields, double(answerBytes) / 1e6, largeRuns);
    std::printf("  socket to dataset             %7.0f ms\n", f.loadMs);
    std::printf("  decode alone                  %7.0f ms\n", f.decodeMs);
    std::printf("  ratio socket-to-dataset / decode: %.2f (%s)\n", f.ratio, ratioTarget);
    std::printf("    spread of the %d runs: %.2f to %.2f\n", largeRuns, f.minRatio, f.maxRatio);
    std::printf("    (median of the ratios of each load to the decode right after it; the\n"
                "     ratio of the medians is %.2f)\n",
                f.loadMs / f.decodeMs);
    std::printf("  peak resident memory of the load: %.1f MB = %.2f x the answer "
                "(%s)%s\n",
                f.peakMb, f.peakMb / answerMb, peakTarget,
                f.peakMeasured ? "" : " [peak could not be reset: since start]");
    std::printf("    (process peak %.1f MB over %.1f MB before the load, which include the\n"
                "     rows kept for the decode alone)\n",
                f.processPeakMb, f.beforeMb);
}

// The parts of a data packet load, each timed on its own: the answer read from
// the socket with the packet taken out of its JSON string as it arrives, the
// rest of the list split, the decode. Medians of partRuns loads; with the time
// the reading thread spent on the processor while reading.
void printPacketParts(ServerConnection &connection)
{
    std::vector<double> reads, readCpu, splits, decodes;
    const auto cpuMs = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    for (int i = 0; i < partRuns; ++i) {
        connection.open();
        FirstStringReader reader;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        HttpResponse response = connection.post(
            remoteMethodPath(connection, "TServerMethods1", "SepetVer2"),
            "{\"_parameters\":[12]}", &reader);
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        readCpu.push_back(cpuMs() - cpuStart);
        connection.close();
        timer.start();
        ResultList list = splitResultList(std::move(response.body), reader);
        QByteArray xml;
        takeJsonString(list, 0, xml);
        splits.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        DataSet data;
        decodeDataPacket(xml, data);
        decodes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("  parts (median of %d): read from the socket with the packet taken out of "
                "its JSON string as it arrives %.0f ms (%.0f ms of it on the processor), rest "
                "of the list %.0f ms, decode %.0f ms\n",
                partRuns, median(reads), median(readCpu), median(splits), median(decodes));
}

void largeDataPacket()
{
    const QByteArray xml = largePacket();
    qsizetype answerBytes = 0;
    std::unique_ptr<bench::AnswerProcess> server;
    {
        const QByteArray answer = answerOf(jsonString(xml));
        answerBytes = answer.size();
        server = std::make_unique<bench::AnswerProcess>(answer,
                                                        warmupRuns + largeRuns + partRuns);
    }
    ServerConnection connection;
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(QString::number(server->port()));
    const LoadFigures figures = measure(
        [&] {
            DataSet data;
            connection.open();
            {
                TServerMethods1Client proxy(connection);
                assignDataPacket(proxy.SepetVer2(12), data);
            }
            connection.close();
            return data.recordCount();
        },
        [&] {
            DataSet data;
            decodeDataPacket(xml, data);
            return data.recordCount();
        });
    print("large data packet answer", answerBytes, figures, "target at most 1.3",
          "target at most 3");
    printPacketParts(connection);
}

void largeJsonTable()
{
    const QByteArray table = largeTable();
    qsizetype answerBytes = 0;
    std::unique_ptr<bench::AnswerProcess> server;
    {
        const QByteArray answer = answerOf(table);
        answerBytes = answer.size();
        server = std::make_unique<bench::AnswerProcess>(answer, warmupRuns + largeRuns);
    }
    ServerConnection connection;
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(QString::number(server->port()));
    const LoadFigures figures = measure(
        [&] {
            DataSet data;
            connection.open();
            {
                TServerMethods1Client proxy(connection);
                copyReader(*proxy.KargoVer(), data);
            }
            connection.close();
            return data.recordCount();
        },
        [&] {
            DataSet data;
            decodeJsonTable(table, data);
            return data.recordCount();
        });
    print("large JSON table answer", answerBytes, figures,
          "no target: for comparison", "target at most 2.5");
}

// Processor time of the whole process so far (all threads), in microseconds.
double processorMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Open, call, close `calls` times (after a warm-up); the time of each, and the
// processor time per call of the process (the client and an in-process server).
std::vector<qint64> smallCalls(const ServerConnection &bagc, int &resumed,
                               double *processorPerCall = nullptr)
{
    std::vector<qint64> times;
    times.reserve(calls);
    resumed = 0;
    QElapsedTimer timer;
    double processorStart = 0;
    for (int i = 0; i < calls + warmup; ++i) {
        if (i == warmup)
            processorStart = processorMicroseconds();
        timer.start();
        auto connection = bagc.clone();
        connection->open();
        const bool wasResumed = connection->tlsResumed();
        {
            TServerMethods1Client proxy(*connection);
            if (proxy.AcilisReklamAdet() != 3)
                std::exit(1);
        }
        connection->close();
        if (i >= warmup) {
            times.push_back(timer.nsecsElapsed());
            resumed += wasResumed;
        }
    }
    if (processorPerCall)
        *processorPerCall = (processorMicroseconds() - processorStart) / calls;
    return times;
}

#ifdef ORVAN_BENCH_TLS
// Processor time of one TLS handshake with both sides in this thread over a
// memory pipe, with a small request and answer and the closing alerts: what a
// call over TLS costs in the TLS library alone. `resume` offers the session of
// the previous handshake; `maxVersion` caps the protocol version.
double handshakeAlone(const QString &folder, bool resume, int maxVersion)
{
    const QByteArray certificate = QDir(folder).filePath("server.pem").toUtf8();
    const QByteArray key = QDir(folder).filePath("server.key").toUtf8();
    const QByteArray ca = QDir(folder).filePath("ca.pem").toUtf8();
    SSL_CTX *server = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(server, certificate.constData());
    SSL_CTX_use_PrivateKey_file(server, key.constData(), SSL_FILETYPE_PEM);
    SSL_CTX_set_num_tickets(server, 1);
    SSL_CTX *client = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_max_proto_version(client, maxVersion);
    SSL_CTX_set_ciphersuites(client, "TLS_AES_128_GCM_SHA256");
    SSL_CTX_set_verify(client, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_load_verify_locations(client, ca.constData(), nullptr);
    SSL_CTX_set_session_cache_mode(client, SSL_SESS_CACHE_CLIENT);

    constexpr int handshakes = 1000;
    SSL_SESSION *kept = nullptr;
    double start = 0;
    for (int i = 0; i < handshakes + warmup; ++i) {
        if (i == warmup)
            start = processorMicroseconds();
        SSL *c = SSL_new(client);
        SSL *s = SSL_new(server);
        BIO *clientEnd = nullptr;
        BIO *serverEnd = nullptr;
        BIO_new_bio_pair(&clientEnd, 0, &serverEnd, 0);
        SSL_set_bio(c, clientEnd, clientEnd);
        SSL_set_bio(s, serverEnd, serverEnd);
        SSL_set_connect_state(c);
        SSL_set_accept_state(s);
        SSL_set1_host(c, "localhost");
        if (resume && kept)
            SSL_set_session(c, kept);
        for (int step = 0; step < 10; ++step) {
            const int clientDone = SSL_do_handshake(c);
            if (SSL_do_handshake(s) == 1 && clientDone == 1)
                break;
        }
        char buffer[256];
        size_t n = 0;
        SSL_write_ex(c, "request", 7, &n);
        SSL_read_ex(s, buffer, sizeof buffer, &n);
        SSL_write_ex(s, "answer", 6, &n);
        SSL_read_ex(c, buffer, sizeof buffer, &n); // the ticket, then the answer
        if (i > 0 && resume && !SSL_session_reused(c))
            std::exit(1);
        if (kept)
            SSL_SESSION_free(kept);
        kept = SSL_get1_session(c);
        SSL_shutdown(c);
        SSL_shutdown(s);
        SSL_free(c);
        SSL_free(s);
    }
    const double perHandshake = (processorMicroseconds() - start) / handshakes;
    SSL_SESSION_free(kept);
    SSL_CTX_free(client);
    SSL_CTX_free(server);
    return perHandshake;
}

void smallCallsOverTls()
{
    QTemporaryDir dir;
    if (!test::makeTestCertificates(dir.path()))
        std::exit(1);
    test::SmallAnswerServer plainServer(nullptr);
    test::SmallAnswerServer tlsServer(test::testTlsContext(dir.path(), "server.pem"));

    ServerConnection bagc;
    bagc.setUsesTls(false);
    bagc.setHostName(QStringLiteral("localhost"));
    bagc.setPort(QString::number(plainServer.port()));
    int resumed = 0;
    double plainProcessor = 0;
    std::vector<qint64> plain = smallCalls(bagc, resumed, &plainProcessor);

    bagc.setUsesTls(true);
    bagc.setPort(QString::number(tlsServer.port()));
    setTlsSessionReuse(true);
    double tlsProcessor = 0;
    std::vector<qint64> tls = smallCalls(bagc, resumed, &tlsProcessor);
    const int resumedCalls = resumed;
    setTlsSessionReuse(false);
    double fullProcessor = 0;
    std::vector<qint64> full = smallCalls(bagc, resumed, &fullProcessor);
    setTlsSessionReuse(true);

    std::printf("\nsmall call against the stand-in's HTTP server (open, call, close)\n");
    report("  plain HTTP", plain);
    report("  TLS, session resumed", tls);
    report("  TLS, full handshake", full);
    const auto medianOf = [](std::vector<qint64> &v) {
        std::sort(v.begin(), v.end());
        return double(v[v.size() / 2]);
    };
    std::printf("  calls that resumed the session: %d of %d\n", resumedCalls, calls);
    std::printf("  ratio TLS resumed / plain, median: %.2f x (full handshake: %.2f x)\n",
                medianOf(tls) / medianOf(plain), medianOf(full) / medianOf(plain));
    std::printf("  processor time per call, client and server: plain %.1f us, "
                "TLS resumed %.1f us, full %.1f us\n",
                plainProcessor, tlsProcessor, fullProcessor);
    const double resumedAlone = handshakeAlone(dir.path(), true, TLS1_3_VERSION);
    const double fullAlone = handshakeAlone(dir.path(), false, TLS1_3_VERSION);
    const double olderAlone = handshakeAlone(dir.path(), true, TLS1_2_VERSION);
    std::printf("  TLS alone, both sides in one thread over memory, per handshake:\n"
                "    TLS 1.3 resumed with a fresh key exchange %.1f us, full %.1f us;\n"
                "    TLS 1.2 resumed (no forward secrecy, not offered) %.1f us\n",
                resumedAlone, fullAlone, olderAlone);
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool largeOnly = argc > 1 && std::strcmp(argv[1], "--large") == 0;
    // --tls: only the small call against the stand-in's server, plain and over
    // TLS (for profiling the handshake).
    if (argc > 1 && std::strcmp(argv[1], "--tls") == 0) {
#ifdef ORVAN_BENCH_TLS
        smallCallsOverTls();
        return 0;
#else
        std::fprintf(stderr, "built without the TLS test support\n");
        return 1;
#endif
    }
    if (!largeOnly) {
        const int total = 2 * (calls + warmup);
        test::FakeServer server(QVector<test::Exchange>(total, smallCall()));

        ServerConnection bagc;
        bagc.setUsesTls(false);
        bagc.setHostName(QStringLiteral("127.0.0.1"));
        bagc.setPort(QString::number(server.port()));

        int resumed = 0;
        std::vector<qint64> perCall = smallCalls(bagc, resumed);

        std::vector<qint64> persistent;
        persistent.reserve(calls);
        QElapsedTimer timer;
        auto connection = bagc.clone();
        connection->open();
        TServerMethods1Client proxy(*connection);
        for (int i = 0; i < calls + warmup; ++i) {
            timer.start();
            if (proxy.AcilisReklamAdet() != 3)
                return 1;
            if (i >= warmup)
                persistent.push_back(timer.nsecsElapsed());
        }
        connection->close();

        report("open + call + close (per call)", perCall);
        report("call on one open connection", persistent);
#ifdef ORVAN_BENCH_TLS
        smallCallsOverTls();
#endif
    }
    largeDataPacket();
    largeJsonTable();
    return 0;
}
