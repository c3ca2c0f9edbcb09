// Round trip of one small remote call (open, AcilisReklamAdet, close) over
// loopback, as every call site of the client makes it, and for comparison the
// same call repeated on one open connection. Prints median, p99 and mean.
// Then one large answer: a stock search of 50,000 rows x 45 fields as a data
// packet (about 40 MB), received and assigned to a dataset.

#include "fakeserver.h"

#include "server/dataset/dataset.h"
#include "server/servermethods.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvan;

namespace {

constexpr int calls = 2000;
constexpr int warmup = 100;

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

// A data packet of the stock search's size, as the JSON answer carries it.
QByteArray largePacketAnswer(int rows, int fields)
{
    QByteArray xml = "<?xml version=\\\"1.0\\\" standalone=\\\"yes\\\"?><DATAPACKET Version=\\\"2.0\\\">"
                     "<METADATA><FIELDS>";
    for (int f = 0; f < fields; ++f) {
        const char *type = f % 3 == 0 ? "i4" : f % 3 == 1 ? "r8" : "string.uni\\\" WIDTH=\\\"30";
        xml += "<FIELD attrname=\\\"F" + QByteArray::number(f) + "\\\" fieldtype=\\\"" + type
               + "\\\"/>";
    }
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (int r = 0; r < rows; ++r) {
        xml += "<ROW";
        for (int f = 0; f < fields; ++f) {
            xml += " F" + QByteArray::number(f) + "=\\\"";
            if (f % 3 == 0)
                xml += QByteArray::number(r * 7 + f);
            else if (f % 3 == 1)
                xml += QByteArray::number(r * 0.25 + f);
            else
                xml += "FREN BALATASI \xc3\x96N";
            xml += "\\\"";
        }
        xml += "/>";
    }
    xml += "</ROWDATA></DATAPACKET>";
    const QByteArray body = "{\"result\":[\"" + xml + "\"]}";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=UTF-8\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void largeAnswer()
{
    test::Exchange exchange;
    exchange.response = largePacketAnswer(50000, 45);
    constexpr int runs = 3;
    test::FakeServer server(QVector<test::Exchange>(runs, exchange));
    ServerConnection connection;
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(QString::number(server.port()));
    std::vector<qint64> call, assign;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        connection.open();
        QByteArray packet;
        {
            TServerMethods1Client proxy(connection);
            packet = proxy.SepetVer2(12);
        }
        connection.close();
        call.push_back(timer.nsecsElapsed());
        timer.start();
        DataSet data;
        assignDataPacket(packet, data);
        assign.push_back(timer.nsecsElapsed());
        if (data.recordCount() != 50000)
            std::printf("unexpected record count %d\n", data.recordCount());
    }
    std::sort(call.begin(), call.end());
    std::sort(assign.begin(), assign.end());
    std::printf("large data packet (%.1f MB answer), median of %d: call %.0f ms, "
                "assign to dataset %.0f ms\n",
                exchange.response.size() / 1e6, runs, call[runs / 2] / 1e6, assign[runs / 2] / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int total = 2 * (calls + warmup);
    test::FakeServer server(QVector<test::Exchange>(total, smallCall()));

    ServerConnection bagc;
    bagc.setHostName(QStringLiteral("127.0.0.1"));
    bagc.setPort(QString::number(server.port()));

    std::vector<qint64> perCall;
    perCall.reserve(calls);
    QElapsedTimer timer;
    for (int i = 0; i < calls + warmup; ++i) {
        timer.start();
        auto connection = bagc.clone();
        connection->open();
        {
            TServerMethods1Client proxy(*connection);
            if (proxy.AcilisReklamAdet() != 3)
                return 1;
        }
        connection->close();
        if (i >= warmup)
            perCall.push_back(timer.nsecsElapsed());
    }

    std::vector<qint64> persistent;
    persistent.reserve(calls);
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
    largeAnswer();
    return 0;
}
