// Load run: N clients (default 50), each on its own persistent connection, for
// S seconds (default 30) against a stand-in server holding 20,000 stocks. 80 % of
// the calls are stock searches answering 200 rows, 20 % basket changes (add,
// change, delete); --searches 100 makes every call a search. Prints calls per
// second, p50/p99 latency per kind of call, the number of errors, and the CPU
// time the server spent per call.
//
// The server runs in this process and the clients in a second one (this program
// started again with --client), so that the server's CPU time is its own: it is
// read from /proc/<pid>/stat (user + system time) before and after the run.
//
//   bench_standin_load [--clients 50] [--seconds 30] [--stocks 20000] [--workers 8]
//                      [--searches 80] [--db FILE]
//                      [--port P --pid PID (use a running server instead)]
#include "httpclient.h"
#include "jsonvalue.h"
#include "standinserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace standin;

namespace {

// The sales manager's record as log-in issues it (password and bound computer ID).
std::string session(int sirano, int carino)
{
    // Spliced into the argument list as raw JSON, not as a string. session(5, 3) yields a record
    // with "FSirano":5 and "FCARINO":3. Every call in this program passes 5, so the carino decides
    // which record is sent.
    return "{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{"
           "\"FBILGISAYARID\":\"DEMO-MUDUR\",\"FSirano\":"
           + std::to_string(sirano) + ",\"FSIFRE\":\"1234\",\"FCARINO\":" + std::to_string(carino)
           + ",\"FMusteriTipi\":2}}";
}

// Each client thread fills its own Stats without locking, and merges it into the shared total
// once, when it stops.
struct Stats
{
    // Latencies in ms of successful calls only: a failed call raises errors and leaves no sample.
    std::vector<double> searchMs, basketMs;
    long errors = 0;
    // Sum of rows over all successful searches; divided by searches it gives the rows-each figure.
    long rows = 0;
    long searches = 0;
};

// Takes the vector by value, so sorting does not reorder the caller's samples. Index is
// round(p·(n−1)): with 200 samples, p 0.99 gives 197.51 → 197 and p 0.5 gives 100. The min() keeps
// a p above 1 inside the vector, and an empty set yields 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The blank after "<ROW" keeps longer tag names such as "<ROWDATA" out of the count. Each search
// resumes one character after the last hit.
int countRows(const std::string &body)
{
    int n = 0;
    for (size_t p = body.find("<ROW "); p != std::string::npos; p = body.find("<ROW ", p + 1))
        ++n;
    return n;
}

// User + system CPU seconds of a process, from /proc/<pid>/stat; -1 if unknown.
double processCpuSeconds(qint64 pid)
{
    // Cutting at the last ')' skips the command name even when it contains ')' or blanks. The +2
    // also skips the blank after it, so fields[0] is the state field and fields[11] and [12] are
    // the 14th and 15th fields of the line.
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are in clock ticks; dividing by the ticks per second gives seconds.
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks; // utime, stime
}

std::string loadAverage()
{
    // The first three numbers of /proc/loadavg are the 1, 5 and 15 minute load averages; "?" is
    // returned when the file cannot be read or split.
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> v = f.readAll().split(' ');
    return v.size() >= 3 ? (v[0] + ", " + v[1] + ", " + v[2]).toStdString() : "?";
}

// The client process: runs the calls and prints what they saw, ending with a
// line "calls N errors E" for the server's side.
int runClients(int port, int clients, int seconds, int stocks, int searchShare)
{
    // Part names that match several hundred stocks, so each search answers 200 rows.
    const char *terms[] = {"FREN", "FILTRE", "AMORTISOR", "BALATASI", "RULMAN", "POMPASI",
                           "MOTOR", "CONTA", "SENSOR", "KAYISI", "SOL", "ON"};
    // Polled by every client before each call; only the main thread sets it, after the run time
    // has passed.
    std::atomic_bool stop{false};
    std::mutex mutex;
    Stats total;
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int c = 0; c < clients; ++c) {
        // c is copied into the lambda so each thread keeps its own index. Each thread has its own
        // HttpClient, so calls from different clients never share a connection.
        threads.emplace_back([&, c] {
            HttpClient http("127.0.0.1", port, 30000);
            // Seeding with 1000 + c repeats each client's sequence of calls from run to run while
            // keeping clients apart.
            std::mt19937 rng(uint32_t(1000 + c));
            Stats s;
            // Spreads clients over 60 carino values: client 0 gets 1, client 59 gets 60, and
            // client 60 wraps to 1 again.
            const int carino = 1 + c % 60;
            std::vector<int> lines;
            while (!stop.load()) {
                QElapsedTimer t;
                t.start();
                // rng() % 100 is 0..99, so a share of 80 makes about 80 % searches, 100 makes
                // every call a search and 0 none.
                bool search = int(rng() % 100) < searchShare;
                ClientResponse r;
                if (search) {
                    std::string q;
                    // Quotes and escapes the term as a JSON string; the request is the term
                    // followed by the session record.
                    appendJsonString(q, terms[rng() % (sizeof terms / sizeof terms[0])]);
                    r = http.call("StokAraGetirOrvan", q + "," + session(5, carino));
                } else {
                    int op = int(rng() % 10);
                    if (op < 6 || lines.empty()) {
                        // The max(1, …) keeps the modulus from being zero when --stocks is 0 or
                        // negative. With 20000 stocks, stokno ranges over 1..20000.
                        int stokno = 1 + int(rng() % uint32_t(std::max(1, stocks)));
                        r = http.call("SepetEkle2",
                                      session(5, carino) + "," + std::to_string(carino) + ","
                                          + std::to_string(stokno) + ",\"\",\"\",2,18,100,10,5,"
                                          "0,5,0,0");
                    } else if (op < 8) {
                        r = http.call("SepetSecimGuncelle",
                                      std::to_string(lines[rng() % lines.size()]) + ","
                                          + std::to_string(rng() % 2));
                    } else {
                        r = http.call("SepetHepsiniSil", session(5, carino));
                        lines.clear();
                    }
                }
                // Timed from before the call is chosen and built, so the figure includes
                // client-side preparation as well as the round trip.
                double ms = double(t.nsecsElapsed()) / 1e6;
                // A transport failure or any status but 200 counts as an error and its time is
                // dropped, so the percentiles cover successful calls only.
                if (!r.ok || r.status != 200) {
                    ++s.errors;
                    continue;
                }
                if (search) {
                    s.searchMs.push_back(ms);
                    s.rows += countRows(r.body);
                    ++s.searches;
                } else {
                    s.basketMs.push_back(ms);
                }
            }
            std::lock_guard<std::mutex> lock(mutex);
            total.searchMs.insert(total.searchMs.end(), s.searchMs.begin(), s.searchMs.end());
            total.basketMs.insert(total.basketMs.end(), s.basketMs.begin(), s.basketMs.end());
            total.errors += s.errors;
            total.rows += s.rows;
            total.searches += s.searches;
        });
    }
    // Calls still in flight when stop is set run to completion before their thread ends. The
    // measured wall time can therefore exceed the requested seconds.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    for (auto &t : threads)
        t.join();
    // Measured after the joins, so calls/s divides by the whole time, including start-up and the
    // last calls.
    const double secs = double(wall.elapsed()) / 1000.0;
    std::vector<double> all = total.searchMs;
    all.insert(all.end(), total.basketMs.begin(), total.basketMs.end());
    std::printf("clients %d, %.1f s, %zu calls, %.0f calls/s, errors %ld\n", clients, secs,
                all.size(), double(all.size()) / secs, total.errors);
    std::printf("all calls:      p50 %7.1f ms   p99 %7.1f ms\n", percentile(all, 0.5),
                percentile(all, 0.99));
    std::printf("searches:       p50 %7.1f ms   p99 %7.1f ms   (%ld, %.0f rows each)\n",
                percentile(total.searchMs, 0.5), percentile(total.searchMs, 0.99),
                total.searches, total.searches ? double(total.rows) / double(total.searches) : 0.0);
    std::printf("basket changes: p50 %7.1f ms   p99 %7.1f ms   (%zu)\n",
                percentile(total.basketMs, 0.5), percentile(total.basketMs, 0.99),
                total.basketMs.size());
    // RUSAGE_SELF covers this client process only; the server's CPU is measured by the parent from
    // /proc.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
                       + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    std::printf("client process: %.1f s CPU (%.2f ms a call)\n", cpu,
                all.empty() ? 0.0 : cpu * 1000 / double(all.size()));
    // The parent finds this line with lastIndexOf("calls "). The earlier lines also contain "calls
    // ", so this one must stay the last to hold that text.
    std::printf("calls %zu errors %ld\n", all.size(), total.errors);
    std::fflush(stdout);
    // Fails when any call failed or when no call succeeded at all.
    return total.errors == 0 && !all.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen by default, so the load run needs no display; an explicit QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int clients = 50, seconds = 30, stocks = 20000, workers = 8, port = 0, searches = 80;
    qint64 pid = 0;
    bool clientMode = false;
    QString dbPath;
    const QStringList a = app.arguments();
    for (int k = 1; k < a.size(); ++k) {
        const QString v = k + 1 < a.size() ? a[k + 1] : QString();
        if (a[k] == "--client") {
            clientMode = true;
            continue;
        }
        // Every option except --client takes the next argument as its value (++k below). A missing
        // value gives an empty string, and toInt turns that into 0.
        if (a[k] == "--clients")
            clients = v.toInt();
        else if (a[k] == "--seconds")
            seconds = v.toInt();
        else if (a[k] == "--stocks")
            stocks = v.toInt();
        else if (a[k] == "--workers")
            workers = v.toInt();
        else if (a[k] == "--searches")
            searches = std::clamp(v.toInt(), 0, 100);
        else if (a[k] == "--db")
            dbPath = v;
        else if (a[k] == "--port")
            port = v.toInt();
        else if (a[k] == "--pid")
            pid = v.toLongLong();
        ++k;
    }
    // In client mode the process only runs the clients against --port and starts no server of its
    // own.
    if (clientMode)
        return runClients(port, clients, seconds, stocks, searches);

    QTemporaryDir dir;
    std::unique_ptr<StandinServer> server;
    // A port of 0 means none was given, so the server is built in this process. With --port, an
    // outside server is used, and its CPU can be measured only when --pid is given too.
    if (port == 0) {
        StandinConfig cfg;
        cfg.dbPath = (dbPath.isEmpty() ? dir.path() + "/bench.db" : dbPath).toStdString();
        cfg.demo.stocks = stocks;
        // Port 0 lets the server choose free ports; the real application port is read back after
        // start().
        cfg.appPort = 0;
        cfg.webPort = 0;
        cfg.workers = workers;
        cfg.log = false;
        // Caps every search at 200 rows, the row count the search terms are chosen to reach.
        cfg.options.searchLimit = 200;
        QElapsedTimer t;
        t.start();
        server = std::make_unique<StandinServer>(cfg);
        std::string error;
        if (!server->start(error)) {
            std::fprintf(stderr, "server: %s\n", error.c_str());
            return 1;
        }
        port = server->appPort();
        // The server runs in this process and the clients in the child, so this pid's CPU time is
        // the server's alone.
        pid = QCoreApplication::applicationPid();
        std::printf("server: %d stocks, %d workers, ready in %lld ms (search limit 200 rows)\n",
                    stocks, workers, static_cast<long long>(t.elapsed()));
    }
    std::printf("clients: a separate process, %d %% of the calls stock searches\n", searches);
    std::printf("load average before the run: %s\n", loadAverage().c_str());
    std::fflush(stdout);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Read before the child starts. With an outside server and no --pid, pid is 0, /proc/0/stat
    // does not exist, and the result is −1, so the CPU figure is reported as unknown.
    const double cpuStart = processCpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    // Starts this same binary in client mode; it gets only the options the clients use, not the
    // workers or database path.
    child.start(QCoreApplication::applicationFilePath(),
                {"--client", "--port", QString::number(port), "--clients",
                 QString::number(clients), "--seconds", QString::number(seconds), "--stocks",
                 QString::number(stocks), "--searches", QString::number(searches)});
    // Allows 120 s beyond the run length for the child's start-up, its last calls and its joins.
    if (!child.waitForFinished((seconds + 120) * 1000)) {
        std::fprintf(stderr, "the client process did not finish\n");
        child.kill();
        return 1;
    }
    const double secs = double(wall.elapsed()) / 1000.0;
    const double cpu = processCpuSeconds(pid) - cpuStart;
    // Read only after the child has exited; its stderr was forwarded straight through while it
    // ran.
    const QByteArray out = child.readAllStandardOutput();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    long calls = 0;
    long errors = 0;
    const qsizetype at = out.lastIndexOf("calls ");
    if (at >= 0)
        std::sscanf(out.constData() + at, "calls %ld errors %ld", &calls, &errors);
    std::printf("load average after the run: %s\n", loadAverage().c_str());
    // Needs a valid starting CPU reading and at least one call, so the per-call figure never
    // divides by zero.
    if (cpuStart >= 0 && calls > 0) {
        std::printf("server CPU: %.1f s over %.1f s of wall time (%.2f cores), %.3f ms a call\n",
                    cpu, secs, cpu / secs, cpu * 1000 / double(calls));
    } else {
        std::printf("server CPU: unknown (give --pid of the server)\n");
    }
    if (server)
        server->stop();
    // Succeeds only when the child succeeded and its summary line reported calls and no errors.
    return child.exitCode() == 0 && calls > 0 && errors == 0 ? 0 : 1;
}
