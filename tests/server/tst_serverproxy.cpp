// The proxy over a real socket against the scripted stand-in server: the exact
// request bytes of every result shape and the values read back, faults of the
// server, Baglan's retries, and the copy rules for results.

#include "fakeserver.h"

#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/resultcopy.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "server/tdatetime.h"

#include <QFile>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// Drives TServerMethods1Client through a ServerConnection to a FakeServer that plays one script
// group from calls.txt or faults.txt. Each test checks the values a call returns and, through
// VERIFY_REQUESTS, that the bytes the server received match the script. Session pairs the server
// with a connection already opened to it, and goldenRecord and copyOf supply the shared record and
// the owned copies that calls consume. Results that come back by pointer stay with the proxy and
// are copied before the same method is called again, while data packets come back as plain byte
// arrays. Baglan's pause and message hooks are replaced inside single tests and emptied again in
// cleanup.
std::unique_ptr<TSonucBilgisi> goldenRecord()
{
    // Reads the fixture from the directory compiled in as ORVAN_FIXTURES; a missing file ends the
    // whole run through qFatal rather than failing one test.
    QFile file(QStringLiteral(ORVAN_FIXTURES "/wire/sonucbilgisi.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sonucbilgisi.json");
    return TSonucBilgisi::fromJson(file.readAll().trimmed());
}

// Gives a separately owned record holding the field values of shared, for calls that take a record
// by unique_ptr and consume it, so the shared record itself is never handed over.
std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &shared)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(shared);
    return copy;
}

// One script group played by a stand-in server, and an open connection to it.
struct Session
{
    // Members are initialised in declaration order, so server is already listening when the body
    // reads its port; open() runs here, so a constructed Session always holds a connection whose
    // open did not throw.
    explicit Session(const QString &file, const QString &group)
        : server(loadScript(file, group))
    {
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(QString::number(server.port()));
        // Five seconds per read; faults lowers this to 300 ms so its no-answer row ends quickly.
        connection.setReadTimeout(5000);
        connection.open();
    }
    FakeServer server;
    ServerConnection connection;
};

// mismatch() is expected to be empty when the requests received match the script and to describe
// the difference otherwise, which QVERIFY2 prints. The do/while(false) makes the macro a single
// statement, and because a failed QVERIFY2 returns from the enclosing function it only works
// inside a test function.
#define VERIFY_REQUESTS(session)                                                                  \
    do {                                                                                          \
        const QString difference = (session).server.mismatch();                                   \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                                   \
    } while (false)

} // namespace

class TestServerProxy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function; the Baglan tests install hooks that capture
    // their locals by reference, so the hooks are replaced with empty functions before those
    // locals are gone.
    void cleanup()
    {
        setBaglanWait({});
        setBaglanMessage({});
    }

    void textResult()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("text"));
        TServerMethods1Client proxy(s.connection);
        // The expected text holds an escaped quote, CR LF and non-ASCII letters, so decoding of
        // the string answer is checked along with the call.
        QCOMPARE(proxy.KayanYaziGetir(),
                 QStringLiteral("Yeni kampanya: FREN BALATASI %20 indirimli \"ÖN\"\r\n"
                                "İyi günler ç"));
        VERIFY_REQUESTS(s);
    }

    void int32ResultWithSessionRecord()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("int32"));
        const auto shared = goldenRecord();
        // Serialised before the call, so the comparison afterwards shows the call left the shared
        // record untouched.
        const QByteArray before = shared->toJson();
        TServerMethods1Client proxy(s.connection);
        auto copy = copyOf(*shared);
        // The fractional and negative doubles go through the JSON number writer that the records
        // tests check, and the script then compares the exact request bytes.
        const qint32 answer = proxy.SepetEkle2(
            std::move(copy), 12, 1001, QStringLiteral("8690001"),
            QStringLiteral("FREN BALATASI ÖN \"A\""), 2.5, 20, 1234.56, 10, 17, 0, 0.1, 0, -2.75);
        QCOMPARE(answer, -7);
        QVERIFY(!copy); // consumed by the call
        QCOMPARE(shared->toJson(), before); // the shared record is intact
        VERIFY_REQUESTS(s);
    }

    void booleanResultWithNullRecord()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("boolean"));
        TServerMethods1Client proxy(s.connection);
        // A null record is passed where a session record goes, and the note with CR LF and a tab
        // must reach the server exactly as the script expects.
        QCOMPARE(proxy.SiparisKaydet(nullptr, 12, 1, 2, QStringLiteral("Acil\r\nTeşekkürler\t!"),
                                     17, 3),
                 true);
        VERIFY_REQUESTS(s);
    }

    void noResult()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("none"));
        TServerMethods1Client proxy(s.connection);
        // There is no result, so only the recorded request is checked.
        proxy.SepetSecimGuncelle(55, 1);
        VERIFY_REQUESTS(s);
    }

    void objectResult()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("object"));
        TServerMethods1Client proxy(s.connection);
        // The pointer stays with the proxy and is only read here; its fields must match the golden
        // fixture byte for byte.
        const TSonucBilgisi *record = proxy.BuyukGetir(QStringLiteral("AB12CD"));
        QVERIFY(record);
        QCOMPARE(record->toJson(), goldenRecord()->toJson());
        QCOMPARE(record->Varmi(), true);
        QCOMPARE(record->CariAdi(), QStringLiteral("ÖZ KARDEŞLER OTO"));
        VERIFY_REQUESTS(s);
    }

    void nullObjectResult()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("nullobject"));
        TServerMethods1Client proxy(s.connection);
        // A null in place of the object is expected to come back as nullptr rather than as a
        // ServerError.
        QCOMPARE(proxy.SiparisAytintisiDip(12, 9001), nullptr);
        VERIFY_REQUESTS(s);
    }

    void tableResultChunked()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("table"));
        TServerMethods1Client proxy(s.connection);
        const TableReader *reader = proxy.KargoVer();
        QVERIFY(reader);
        DataSet kargolar;
        // The reader is copied into a DataSet before anything is checked, the same step faults
        // uses to reach a broken table.
        copyReader(*reader, kargolar);
        QCOMPARE(kargolar.fieldCount(), 2);
        QCOMPARE(kargolar.field(0).name, QStringLiteral("SIRANO"));
        QCOMPARE(kargolar.field(0).type, FieldType::Int32);
        QCOMPARE(kargolar.field(1).size, 50);
        QCOMPARE(kargolar.recordCount(), 2);
        QCOMPARE(kargolar.asInt(1, 0), 2);
        QCOMPARE(kargolar.asString(0, 1), QStringLiteral("YURTİÇİ KARGO"));
        VERIFY_REQUESTS(s);
    }

    // Both groups must decode to the same packet; the row names say one answer carries its length
    // and the other arrives chunked.
    void dataPacketResult_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("with its length") << QStringLiteral("datapacket");
        QTest::newRow("chunked") << QStringLiteral("datapacketchunked");
    }

    void dataPacketResult()
    {
        QFETCH(QString, group);
        Session s(QStringLiteral("calls.txt"), group);
        QByteArray packet;
        {
            TServerMethods1Client proxy(s.connection);
            packet = proxy.SepetVer2(12);
        } // a data packet is a plain value: it outlives the proxy
        DataSet sepet;
        // The packet is used only after the proxy is destroyed, so the test fails if the bytes
        // depended on it.
        assignDataPacket(packet, sepet);
        QCOMPARE(sepet.fieldCount(), 3);
        QCOMPARE(sepet.recordCount(), 1);
        QCOMPARE(sepet.field(2).type, FieldType::Float);
        QCOMPARE(sepet.asDouble(0, 2), 2.5);
        QCOMPARE(sepet.asString(0, 1), QStringLiteral("FREN BALATASI ÖN"));
        VERIFY_REQUESTS(s);
    }

    void streamResultWithSize()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("stream"));
        TServerMethods1Client proxy(s.connection);
        // Starts at -1 so the test can see that the call wrote the size.
        qint64 boy = -1;
        const QByteArray *stream = proxy.ResimVer5(1001, boy);
        QCOMPARE(boy, 5);
        QByteArray picture;
        // copyStream returns true only when the stream holds exactly the announced number of
        // bytes, as the streamCopy rows check.
        QVERIFY(copyStream(stream, boy, picture));
        QCOMPARE(picture, QByteArray("\xff\xd8\x00\xff\xd9", 5));
        VERIFY_REQUESTS(s);
    }

    void dateArgumentsAndEmptyStream()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("dates"));
        TServerMethods1Client proxy(s.connection);
        qint64 size = -1;
        // The end argument carries 18:00, which toTDateTime writes as a fraction of 0.75 of a day,
        // so the scripted request bytes check the time part too.
        const QByteArray *report = proxy.RaporGetir(
            3, 1, 0, 12, QStringLiteral("Ayşe Yılmaz"), toTDateTime(QDate(2024, 1, 1)),
            toTDateTime(QDateTime(QDate(2024, 1, 31), QTime(18, 0))), size);
        // A size of 0 makes copyStream refuse even though a stream pointer came back.
        QCOMPARE(size, 0);
        // Starting from "old" shows that a refused copy clears the target instead of leaving it as
        // it was.
        QByteArray document("old");
        QVERIFY(!copyStream(report, size, document));
        QVERIFY(document.isEmpty());
        VERIFY_REQUESTS(s);
    }

    void twoCallsOneConnection()
    {
        Session s(QStringLiteral("calls.txt"), QStringLiteral("twocalls"));
        const auto shared = goldenRecord();
        TServerMethods1Client proxy(s.connection);
        QCOMPARE(proxy.AcilisReklamAdet(), 3);
        QCOMPARE(proxy.SepetSayisi(copyOf(*shared)), 42);
        QVERIFY(s.connection.isOpen());
        // One accepted connection shows the second call reused the first call's socket instead of
        // reconnecting.
        QCOMPARE(s.server.connectionCount(), 1);
        VERIFY_REQUESTS(s);
    }

    void serverClosedConnectionIsReopened()
    {
        // First with "Connection: close", then a silent close after a complete
        // answer (as after the server's idle limit): each next call connects anew.
        Session s(QStringLiteral("calls.txt"), QStringLiteral("serverclose"));
        TServerMethods1Client proxy(s.connection);
        QCOMPARE(proxy.AcilisReklamAdet(), 3);
        QCOMPARE(proxy.AcilisReklamAdet(), 4);
        // Waits until the server has seen both earlier connections close, so the third call meets
        // an already closed socket rather than racing the close.
        QVERIFY(s.server.waitForClosedConnections(2));
        QCOMPARE(proxy.AcilisReklamAdet(), 5);
        // Three connections: each of the three calls had to open its own.
        QCOMPARE(s.server.connectionCount(), 3);
        VERIFY_REQUESTS(s);
    }

    void sameMethodReleasesPreviousResult()
    {
        // The object exchange is scripted twice on one connection, so both calls get the same
        // answer.
        QVector<Exchange> script
            = loadScript(QStringLiteral("calls.txt"), QStringLiteral("object"));
        script += script;
        FakeServer server(script);
        ServerConnection connection;
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(QString::number(server.port()));
        connection.open();
        TServerMethods1Client proxy(connection);
        const TSonucBilgisi *first = proxy.BuyukGetir(QStringLiteral("AB12CD"));
        TSonucBilgisi kept;
        kept.Kopyala(*first); // what a caller must do before calling again
        // This call may release what first points to, so only kept is used afterwards.
        const TSonucBilgisi *second = proxy.BuyukGetir(QStringLiteral("AB12CD"));
        QVERIFY(second);
        QCOMPARE(second->toJson(), kept.toJson());
        // Both calls went over a single connection.
        QCOMPARE(server.connectionCount(), 1);
    }

    void proxyNeedsOpenConnection()
    {
        ServerConnection connection;
        // Building a proxy over a connection that was never opened throws ServerError from the
        // constructor.
        QVERIFY_THROWS_EXCEPTION(ServerError, TServerMethods1Client proxy(connection));
    }

    // Each row names the script group in faults.txt, the call that meets the fault, the expected
    // ServerError kind stored as an int, and a fragment the message must contain.
    void faults_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("reset mid-body")
            << "reset"
            << "KayanYaziGetir" << int(ServerError::Transport) << "Sunucu bağlantısı";
        QTest::newRow("truncated body")
            << "truncated"
            << "KayanYaziGetir" << int(ServerError::Transport) << "tamamlanmadan";
        QTest::newRow("malformed JSON")
            << "malformed"
            << "KayanYaziGetir" << int(ServerError::Protocol) << "JSON";
        QTest::newRow("not JSON") << "notjson"
                                  << "KayanYaziGetir" << int(ServerError::Protocol) << "JSON";
        QTest::newRow("no result list")
            << "noresult"
            << "KayanYaziGetir" << int(ServerError::Protocol) << "result";
        QTest::newRow("text for int32")
            << "wrongtype"
            << "AcilisReklamAdet" << int(ServerError::Protocol) << "AcilisReklamAdet";
        QTest::newRow("int32 out of range")
            << "outofrange"
            << "AcilisReklamAdet" << int(ServerError::Protocol) << "tamsayı";
        QTest::newRow("wrong result length")
            << "wronglength"
            << "AcilisReklamAdet" << int(ServerError::Protocol) << "2 geldi";
        QTest::newRow("server error") << "servererror"
                                      << "AcilisReklamAdet" << int(ServerError::Server)
                                      << "Veritabanına ulaşılamadı: kilit zaman aşımı";
        QTest::newRow("unknown method")
            << "unknownmethod"
            << "AcilisReklamAdet" << int(ServerError::Server) << "HTTP 404";
        QTest::newRow("object of another class")
            << "wrongclass"
            << "BuyukGetir" << int(ServerError::Protocol) << "baglantiu.TTusSonuclari";
        QTest::newRow("stream byte above 255")
            << "badbyte"
            << "BannerResimVer" << int(ServerError::Protocol) << "bayt";
        QTest::newRow("table result not a table")
            << "nottable"
            << "KargoVer" << int(ServerError::Protocol) << "tablo değil";
        QTest::newRow("malformed table")
            << "badtable"
            << "KargoVer" << int(ServerError::Protocol) << "row 2: expected an integer";
        QTest::newRow("no answer")
            << "timeout"
            << "KayanYaziGetir" << int(ServerError::Transport) << "cevap vermedi";
    }

    void faults()
    {
        QFETCH(QString, group);
        QFETCH(QString, method);
        QFETCH(int, kind);
        QFETCH(QString, fragment);
        Session s(QStringLiteral("faults.txt"), group);
        // Lowered after the Session has opened, so the "timeout" row gives up after 300 ms instead
        // of five seconds.
        s.connection.setReadTimeout(300);
        TServerMethods1Client proxy(s.connection);
        try {
            qint64 size = 0;
            DataSet kargolar;
            // Test data cannot hold calls, so the method name picks one; KargoVer's reader is
            // copied so that a malformed table is read, and reported, inside the try.
            if (method == QLatin1String("KayanYaziGetir"))
                proxy.KayanYaziGetir();
            else if (method == QLatin1String("AcilisReklamAdet"))
                proxy.AcilisReklamAdet();
            else if (method == QLatin1String("BuyukGetir"))
                proxy.BuyukGetir(QString());
            else if (method == QLatin1String("KargoVer"))
                copyReader(*proxy.KargoVer(), kargolar);
            else
                proxy.BannerResimVer(size);
            QFAIL("the fault was not reported");
        } catch (const ServerError &error) {
            QCOMPARE(int(error.kind()), kind);
            QVERIFY2(error.message().contains(fragment), qPrintable(error.message()));
        }
        // Even after a fault the server must have received exactly the scripted request.
        VERIFY_REQUESTS(s);
        // Only transport faults are required to leave the connection closed; after protocol and
        // server faults its state is not checked.
        if (kind == ServerError::Transport)
            QVERIFY(!s.connection.isOpen());
    }

    void shortStreamDroppedSilently()
    {
        Session s(QStringLiteral("faults.txt"), QStringLiteral("shortstream"));
        TServerMethods1Client proxy(s.connection);
        qint64 size = 0;
        // The call itself succeeds and reports size 5; copyStream alone notices the stream does
        // not match that size, returns false and leaves picture empty.
        const QByteArray *banner = proxy.BannerResimVer(size);
        QCOMPARE(size, 5);
        QByteArray picture;
        QVERIFY(!copyStream(banner, size, picture));
        QVERIFY(picture.isEmpty());
    }

    void connectionRefused()
    {
        ServerConnection connection;
        connection.setHostName(QStringLiteral("127.0.0.1"));
        // freePort gives a port with nothing listening, so open() must fail with a transport error
        // and the connection must stay closed.
        connection.setPort(QString::number(FakeServer::freePort()));
        try {
            connection.open();
            QFAIL("opened");
        } catch (const ServerError &error) {
            QCOMPARE(error.kind(), ServerError::Transport);
            QVERIFY2(error.message().contains(QStringLiteral("bağlanılamadı")),
                     qPrintable(error.message()));
        }
        QVERIFY(!connection.isOpen());
    }

    void streamCopy_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("used");
        // Each row pairs a stream length with the announced size; a copy is expected only when the
        // two are equal and nonzero, so 1500 announced over 1024 bytes gives false and an empty
        // target.
        QTest::newRow("exactly one block") << 1024 << qint64(1024) << true;
        QTest::newRow("two blocks and a bit") << 2100 << qint64(2100) << true;
        QTest::newRow("announced 0") << 10 << qint64(0) << false;
        QTest::newRow("shorter than announced") << 1024 << qint64(1500) << false;
        QTest::newRow("longer than announced") << 2048 << qint64(1024) << false;
    }

    void streamCopy()
    {
        QFETCH(int, length);
        QFETCH(qint64, announced);
        QFETCH(bool, used);
        // Neighbouring bytes differ (0, 7, 14, ..., wrapping at 256), so a dropped or repeated
        // byte makes the target differ from the source.
        QByteArray source(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            source[i] = char(i * 7);
        QByteArray target;
        QCOMPARE(copyStream(&source, announced, target), used);
        // A refused copy must leave the target empty.
        QCOMPARE(target, used ? source : QByteArray());
    }

    void baglanServerDown_data()
    {
        QTest::addColumn<bool>("mesaj");
        QTest::addColumn<int>("messages");
        QTest::newRow("with message") << true << 1;
        QTest::newRow("without message") << false << 0;
    }

    void baglanServerDown()
    {
        QFETCH(bool, mesaj);
        QFETCH(int, messages);
        QList<int> waits;
        QStringList shown;
        // The wait hook records each pause instead of sleeping, so the test finishes at once and
        // can check the retry schedule.
        setBaglanWait([&](int ms) { waits.append(ms); });
        setBaglanMessage([&](const QString &text) { shown.append(text); });
        ServerConnection connection;
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(QString::number(FakeServer::freePort()));
        QCOMPARE(Baglan(connection, mesaj), false);
        // Eleven pauses of 500 ms are expected before Baglan gives up.
        QCOMPARE(waits, QList<int>(11, 500));
        // The message is shown once, and only when mesaj is true.
        QCOMPARE(shown.size(), messages);
        if (messages)
            QCOMPARE(shown.first(),
                     QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QVERIFY(!connection.isOpen());
    }

    void baglanSucceedsOnThirdAttempt()
    {
        // The port is reserved before any server exists, so the connection can point at it while
        // connecting is still refused.
        const quint16 port = FakeServer::freePort();
        std::unique_ptr<FakeServer> server;
        int waits = 0;
        int messages = 0;
        // A server starts on that port during the second pause, so the attempt after it succeeds.
        setBaglanWait([&](int) {
            if (++waits == 2) // the server comes up after the second failure
                server = std::make_unique<FakeServer>(
                    loadScript(QStringLiteral("calls.txt"), QStringLiteral("text")), port);
        });
        setBaglanMessage([&](const QString &) { ++messages; });
        ServerConnection connection;
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(QString::number(port));
        QCOMPARE(Baglan(connection, true), true);
        QCOMPARE(waits, 2);
        // A successful Baglan shows no message even with mesaj true.
        QCOMPARE(messages, 0);
        TServerMethods1Client proxy(connection);
        QVERIFY(proxy.KayanYaziGetir().startsWith(QStringLiteral("Yeni kampanya")));
        // One connection: the proxy call ran over the connection that Baglan opened.
        QCOMPARE(server->connectionCount(), 1);
    }

    void cloneKeepsSettings()
    {
        ServerConnection bagc;
        // A default ServerConnection is expected to carry these host, port and DSProxyPort values
        // before anything is set.
        QCOMPARE(bagc.hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(bagc.port(), QStringLiteral("9090"));
        QCOMPARE(bagc.param(QStringLiteral("DSProxyPort")), QStringLiteral("8090"));
        bagc.setHostName(QStringLiteral("sunucu.example"));
        bagc.setReadTimeout(1234);
        // The clone must copy the parameters and the read timeout but come back unopened.
        const auto clone = bagc.clone();
        QCOMPARE(clone->params(), bagc.params());
        QCOMPARE(clone->readTimeout(), 1234);
        QVERIFY(!clone->isOpen());
        QCOMPARE(clone->restPath(), QByteArray("/datasnap/rest/"));
    }
};

// Runs without a GUI application; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServerProxy)
#include "tst_serverproxy.moc"
