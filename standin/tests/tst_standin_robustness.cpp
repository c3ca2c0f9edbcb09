// Bad input on the wire: wrong argument counts and types, unknown methods, broken
// JSON, oversized bodies, broken requests and connections dropped mid-body. The
// server answers with a clear error (or drops that connection) and goes on
// serving everybody else.
#include "standintestutil.h"

#include <QTcpSocket>
#include <QtTest>

using namespace standin;
using namespace standintest;

// Drives a running Server with malformed calls and malformed HTTP, then checks that it answered as
// expected and still serves a fresh client. badCalls and brokenRequests are data-driven: each row
// is sent through an HttpClient, and the status, the JSON body and the error text are checked. All
// tests but one share m_srv, which initTestCase starts once, so each test must leave it running.
// limitHolds starts its own Server with small timeouts and a connection cap so that those limits
// stay apart from the shared server.
class TestStandinRobustness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badCalls_data();
    void badCalls();
    void brokenRequests_data();
    void brokenRequests();
    void connectionClosedMidBodyLeavesOthersServed();
    void persistentConnectionCarriesManyCalls();
    void limitHolds_data();
    void limitHolds();

private:
    bool serverStillServes(Server &srv);
    // Same check against the shared server, for the tests that use m_srv.
    bool serverStillServes() { return serverStillServes(m_srv); }
    Server m_srv;
};

void TestStandinRobustness::initTestCase()
{
    // If this fails, Qt Test runs none of the test slots, since all but limitHolds depend on
    // m_srv.
    QVERIFY(m_srv.start(100, 3));
}

// Each check opens a new client, so it proves that the server still accepts new connections, not
// only that an old one is alive. It needs the exact body {"result":[4]}, so any change to that
// method's answer fails every robustness test.
bool TestStandinRobustness::serverStillServes(Server &srv)
{
    HttpClient c = srv.client();
    ClientResponse r = c.call("AcilisReklamAdet", "");
    return r.ok && r.status == 200 && r.body == "{\"result\":[4]}";
}

void TestStandinRobustness::badCalls_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // %22 is a URL-encoded double quote; each row appends the method name and a closing %22/ to
    // this prefix.
    const QString m = "/datasnap/rest/TServerMethods1/%22";
    // A valid session, used only by the list-code row, so that the 400 there comes from the code 9
    // and not from the session.
    const QString s = QString::fromStdString(session(Bayi, 1));
    QTest::newRow("unknown method") << m + "Yok%22/" << "{\"_parameters\":[]}" << 404
                                    << "unknown method";
    // The same method name in other letter case gets 404 and not an argument error, so name lookup
    // comes before argument checking.
    QTest::newRow("method name is case-sensitive")
        << m + "buyukgetir%22/" << "{\"_parameters\":[\"X\"]}" << 404 << "unknown method";
    QTest::newRow("unknown class") << "/datasnap/rest/Other/%22BuyukGetir%22/"
                                   << "{\"_parameters\":[\"X\"]}" << 404 << "unknown method";
    QTest::newRow("too few arguments") << m + "BuyukGetir%22/" << "{\"_parameters\":[]}" << 400
                                       << "expects 1 argument";
    // The message column is matched as a substring (see badCalls), so "expects 0 argument" matches
    // both singular and plural wording.
    QTest::newRow("out-argument sent") << m + "BannerResimVer%22/" << "{\"_parameters\":[0]}"
                                       << 400 << "expects 0 argument";
    QTest::newRow("text for int32") << m + "SepetVer2%22/" << "{\"_parameters\":[\"1\"]}" << 400
                                    << "(carino) must be a 32-bit integer";
    // 7.0 has an integer value but is written as a float and is still rejected; 2147483648 is one
    // above the largest 32-bit signed integer.
    QTest::newRow("7.0 is not an integer") << m + "SepetVer2%22/"
                                           << "{\"_parameters\":[7.0]}" << 400 << "32-bit";
    QTest::newRow("int32 out of range") << m + "SepetVer2%22/"
                                        << "{\"_parameters\":[2147483648]}" << 400 << "32-bit";
    // Only the sixth of the seven values is wrong here, and the error names it tarih1; in the next
    // row 1e999 overflows to infinity when parsed.
    QTest::newRow("bool for double") << m + "RaporGetir%22/"
                                     << "{\"_parameters\":[6,6,1,1,\"x\",true,1]}" << 400
                                     << "(tarih1) must be a number";
    QTest::newRow("non-finite number") << m + "RaporGetir%22/"
                                       << "{\"_parameters\":[6,6,1,1,\"x\",1e999,1]}" << 400
                                       << "not finite";
    QTest::newRow("wrong session type") << m + "BalonGetir%22/"
                                        << "{\"_parameters\":[{\"type\":\"x.Y\",\"fields\":{}}]}"
                                        << 400 << "baglantiu.TSonucBilgisi";
    QTest::newRow("session field of wrong type")
        << m + "BalonGetir%22/"
        << "{\"_parameters\":[{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":"
           "{\"FCARINO\":\"1\"}}]}"
        << 400 << "FCARINO";
    QTest::newRow("null session") << m + "BalonGetir%22/" << "{\"_parameters\":[null]}" << 400
                                  << "Oturum";
    QTest::newRow("broken JSON") << m + "BuyukGetir%22/" << "{\"_parameters\":[\"X\"" << 400
                                 << "not valid JSON";
    // A placeholder: QString::toStdString yields UTF-8, so a raw 0xFF byte cannot come through
    // this column and badCalls builds that body itself.
    QTest::newRow("not UTF-8") << m + "BuyukGetir%22/" << "(set in the test)" << 400
                               << "UTF-8";
    QTest::newRow("no _parameters") << m + "BuyukGetir%22/" << "{\"params\":[\"X\"]}" << 400
                                    << "_parameters";
    QTest::newRow("_parameters not an array") << m + "BuyukGetir%22/"
                                              << "{\"_parameters\":\"X\"}" << 400
                                              << "_parameters";
    QTest::newRow("list code out of range") << m + "CariSepetVer%22/"
                                            << "{\"_parameters\":[" + s + ",9]}" << 400
                                            << "1 to 7";
    // The channel-poll method lives under DSAdmin, not TServerMethods1, and has its own argument
    // count.
    QTest::newRow("channel poll with too few arguments")
        << "/datasnap/rest/DSAdmin/%22ConsumeClientChannel%22/" << "{\"_parameters\":[\"\"]}"
        << 400 << "expects 6";
    // The last two rows must succeed; their message "result" is found in the success body.
    QTest::newRow("path without trailing slash is fine")
        << m + "AcilisReklamAdet%22" << "{\"_parameters\":[]}" << 200 << "result";
    QTest::newRow("other members are ignored")
        << m + "AcilisReklamAdet%22/" << "{\"x\":1,\"_parameters\":[]}" << 200 << "result";
}

void TestStandinRobustness::badCalls()
{
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, message);
    HttpClient c = m_srv.client();
    std::string b = body.toStdString();
    // Swaps in a body with a lone 0xFF byte inside the string, which is not valid UTF-8.
    if (QTest::currentDataTag() == QByteArray("not UTF-8"))
        b = std::string("{\"_parameters\":[\"") + char(0xFF) + "\"]}";
    ClientResponse r = c.post(path.toStdString(), b);
    QVERIFY2(r.ok, r.error.c_str());
    QCOMPARE(r.status, status);
    JsonParseResult p = parseJson(r.body);
    QVERIFY2(p.ok, r.body.c_str()); // every answer is JSON
    // Only error answers must carry a string "error" member; the 200 rows are checked by the
    // substring test below.
    if (status != 200) {
        QVERIFY(p.value.member("error") && p.value.member("error")->isString());
    }
    QVERIFY2(r.body.find(message.toStdString()) != std::string::npos, r.body.c_str());
    // The same connection still works after an error answer.
    ClientResponse again = c.call("AcilisReklamAdet", "");
    // An error answer must not break later calls through the same client.
    QCOMPARE(again.status, 200);
}

void TestStandinRobustness::brokenRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closes");
    // A path that works when called correctly, so each row fails only through its HTTP framing.
    const QString p = "/datasnap/rest/TServerMethods1/%22AcilisReklamAdet%22/";
    // The only row where the connection stays open after the error; every other row expects it
    // closed.
    QTest::newRow("GET on the application port")
        << "GET " + p + " HTTP/1.1\r\nHost: x\r\n\r\n" << 405 << false;
    QTest::newRow("no Content-Length") << "POST " + p + " HTTP/1.1\r\nHost: x\r\n\r\n" << 400
                                       << true;
    QTest::newRow("chunked request") << "POST " + p
                                            + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked"
                                              "\r\n\r\n5\r\nhello\r\n0\r\n\r\n"
                                     << 400 << true;
    QTest::newRow("bad Content-Length") << "POST " + p
                                               + " HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n"
                                                 "\r\n"
                                        << 400 << true;
    // The header claims about 100 MB but only "{" follows, so the 413 must be sent on the header
    // alone, with no wait for a body that never comes.
    QTest::newRow("body over the limit")
        << "POST " + p + " HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n{" << 413
        << true;
    QTest::newRow("garbage request line") << "HELLO\r\n\r\n" << 400 << true;
    // The 20000 extra characters make the request line, and in the next row one header line, too
    // long, giving 431.
    QTest::newRow("huge request line")
        << "POST " + p + QString(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n" << 431 << true;
    QTest::newRow("huge header") << "POST " + p + " HTTP/1.1\r\nX: " + QString(20000, 'a')
                                        + "\r\n\r\n"
                                 << 431 << true;
}

void TestStandinRobustness::brokenRequests()
{
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(bool, closes);
    HttpClient c = m_srv.client();
    ClientResponse r = c.raw(request.toStdString());
    QVERIFY2(r.ok, r.error.c_str());
    QCOMPARE(r.status, status);
    // Whether the server closed the connection must match the row's closes column.
    QCOMPARE(r.closed, closes);
    // Even framing errors must come back with a JSON body.
    QVERIFY(parseJson(r.body).ok);
    QVERIFY(serverStillServes());
}

void TestStandinRobustness::connectionClosedMidBodyLeavesOthersServed()
{
    // The header promises 500 body bytes but only the start of the JSON is sent, so the server is
    // left waiting for the rest.
    const std::string head = "POST /datasnap/rest/TServerMethods1/%22BuyukGetir%22/ HTTP/1.1\r\n"
                             "Host: x\r\nContent-Length: 500\r\n\r\n{\"_parameters\":[";
    for (int k = 0; k < 20; ++k) {
        QTcpSocket s;
        s.connectToHost("127.0.0.1", m_srv.server->appPort());
        QVERIFY(s.waitForConnected(3000));
        s.write(head.data(), qint64(head.size()));
        QVERIFY(s.waitForBytesWritten(3000));
        // abort resets the socket at once; 20 such drops must not wedge the server.
        s.abort(); // gone before the body is complete
    }
    // A client that sends half a body and then waits keeps only its own connection busy.
    QTcpSocket slow;
    slow.connectToHost("127.0.0.1", m_srv.server->appPort());
    QVERIFY(slow.waitForConnected(3000));
    slow.write(head.data(), qint64(head.size()));
    slow.waitForBytesWritten(3000);
    for (int k = 0; k < 10; ++k)
        QVERIFY(serverStillServes());
    // The slow client got nothing back while the others were served, so its half request was
    // neither answered nor allowed to block.
    QCOMPARE(slow.bytesAvailable(), qint64(0));
    slow.abort();
    QVERIFY(serverStillServes());
}

void TestStandinRobustness::persistentConnectionCarriesManyCalls()
{
    HttpClient c = m_srv.client();
    // Kept so the last call can check that the same request still gets the same answer after many
    // calls and a chunked one.
    ClientResponse first = c.call("TeslimVer", "");
    QCOMPARE(first.status, 200);
    for (int k = 0; k < 50; ++k) {
        // Odd k calls KargoVer and even k calls TeslimVer, so the two answers alternate on one
        // client.
        ClientResponse r = c.call(k % 2 ? "KargoVer" : "TeslimVer", "");
        QCOMPARE(r.status, 200);
        QVERIFY(!r.closed);
    }
    // A large answer goes out chunked and reads back whole.
    ClientResponse big = c.call("StokAraGetirOrvan", "\"A\"," + session(Bayi, 1));
    QCOMPARE(big.status, 200);
    QVERIFY(big.chunked);
    // The first result element is a packet string; readPacket must decode it, so the chunked body
    // arrived whole.
    QVERIFY(readPacket(result(big).array().at(0).toString()).ok);
    // An identical answer after the chunked one shows that the chunked framing was read to its end
    // with nothing left over.
    QCOMPARE(c.call("TeslimVer", "").body, first.body);
}

void TestStandinRobustness::limitHolds_data()
{
    QTest::addColumn<QString>("limit");
    QTest::newRow("a request trickling in") << "request deadline";
    QTest::newRow("a kept-alive connection left idle") << "idle";
    QTest::newRow("more connections than allowed") << "connections";
}

// One limit per row on a server with small limits: the connection that breaks it
// is closed (with its status where there is an answer) while another client is
// served meanwhile and afterwards.
void TestStandinRobustness::limitHolds()
{
    QFETCH(QString, limit);
    Server srv;
    // requestTimeoutMs is 1000, idleTimeoutMs is 1500 and maxConnections is 4; the rows below
    // check against these values.
    QVERIFY(srv.start(50, 2, [](StandinConfig &cfg) {
        cfg.limits.requestTimeoutMs = 1000;
        cfg.limits.idleTimeoutMs = 1500;
        cfg.limits.maxConnections = 4;
    }));
    auto open = [&](QTcpSocket &s) {
        s.connectToHost("127.0.0.1", srv.server->appPort());
        return s.waitForConnected(3000);
    };
    // Everything the server sends until it closes the connection (within 6 s).
    auto untilClosed = [](QTcpSocket &s) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        // Polls in 100 ms steps until the server closes the socket or 6 s pass; the final readAll
        // picks up bytes that arrived along with the close.
        while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 6000) {
            s.waitForReadyRead(100);
            got += s.readAll();
        }
        got += s.readAll();
        return got;
    };
    // Served again once the server has seen a connection go (a client that comes
    // back at once may still find the last one counted).
    auto servedSoon = [&] {
        // Up to 50 tries 100 ms apart, so about 5 s in all.
        for (int k = 0; k < 50; ++k) {
            if (serverStillServes(srv))
                return true;
            QTest::qWait(100);
        }
        return false;
    };
    // In the first two rows s is the connection that breaks the limit; in the connections row it
    // is the first of the four allowed.
    QTcpSocket s;
    QVERIFY(open(s));
    QByteArray answer;
    if (limit == "request deadline") {
        // One byte every 100 ms of a request that would be whole only after 3 s.
        const QByteArray request = "POST /datasnap/rest/TServerMethods1/%22KargoVer%22/ HTTP/1.1"
                                   "\r\nHost: x\r\nContent-Length: 30\r\n\r\n";
        QElapsedTimer t;
        t.start();
        // The loop stops once the socket leaves ConnectedState, so writing ends when the server
        // cuts the request off; the 30 body bytes are never sent.
        for (int k = 0; k < request.size() && s.state() == QAbstractSocket::ConnectedState;
             ++k) {
            s.write(request.mid(k, 1));
            s.waitForBytesWritten(1000);
            s.waitForReadyRead(100);
            // About 0.3 s in, while this request is still arriving, another client must be served.
            if (k == 3)
                QVERIFY(serverStillServes(srv));
        }
        answer = s.readAll() + untilClosed(s);
        // Deadline is 1000 ms; up to 4 s is allowed for timer and scheduling slack.
        QVERIFY2(t.elapsed() < 4000, "the trickling request was not cut off");
        QVERIFY2(answer.startsWith("HTTP/1.1 408 "), answer.constData());
    } else if (limit == "idle") {
        // Content-Length 18 is the exact length of {"_parameters":[]}, so this request is complete
        // and gets a real answer.
        const QByteArray request = "POST /datasnap/rest/TServerMethods1/%22KargoVer%22/ HTTP/1.1"
                                   "\r\nHost: x\r\nContent-Length: 18\r\n\r\n"
                                   "{\"_parameters\":[]}";
        s.write(request);
        QElapsedTimer t;
        t.start();
        answer = untilClosed(s);
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.constData());
        // After the 200 the connection sits idle; with a 1500 ms idle limit it must close between
        // 1 s and 5 s.
        QVERIFY2(t.elapsed() >= 1000 && t.elapsed() < 5000, "idle connection not closed in time");
    } else {
        // s plus these three fill the cap of 4, so over is the fifth, and it must get a 503 with a
        // JSON error before being closed.
        QTcpSocket more[3];
        for (QTcpSocket &m : more)
            QVERIFY(open(m));
        QVERIFY(s.state() == QAbstractSocket::ConnectedState);
        QTcpSocket over;
        QVERIFY(open(over));
        answer = untilClosed(over);
        QVERIFY2(answer.startsWith("HTTP/1.1 503 "), answer.constData());
        QVERIFY(answer.contains("\"error\""));
        // Freeing a slot must let clients in again; servedSoon retries because the server may not
        // have noticed the drop yet.
        more[0].abort();
        QVERIFY(servedSoon());
    }
    // s stays open only in the connections row; in the other two rows the server must have closed
    // it.
    QCOMPARE(s.state() == QAbstractSocket::ConnectedState, limit == "connections");
    s.abort();
    QVERIFY(servedSoon());
}

// QTEST_MAIN provides main() and runs every private slot in turn; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStandinRobustness)
#include "tst_standin_robustness.moc"
