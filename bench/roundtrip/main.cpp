// Round trip of one small remote call (open, AcilisReklamAdet, close) over
// loopback, as every call site of the client makes it, and for comparison the
// same call repeated on one open connection. Prints median, p99 and mean.

#include "fakeserver.h"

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
    return 0;
}
