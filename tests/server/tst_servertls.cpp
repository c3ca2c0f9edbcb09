// The client's https connection against the stand-in's TLS server, with
// certificates made for the run by openssl: a verified server is called and its
// session resumed on the next connection; a server that cannot be verified, or
// that answers plain HTTP, is refused with a message naming host and reason, at
// the first attempt, and receives no request. A certificate chain presented to
// the embedded web views is trusted only on the same terms. The stand-in's
// administration commands reach a stand-in that serves TLS only with its CA.

#include "server/baglan.h"
#include "server/certificatecheck.h"
#include "server/serverconnection.h"
#include "server/servererror.h"
#include "server/tlsclient.h"

#include "admincli.h"
#include "tlstestserver.h"

#include <QFile>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace orvan;
using test::SmallAnswerServer;

namespace {

// A plain HTTP server of the usual kind: whatever arrives, it answers 400 and
// closes. Keeps the bytes it received.
class PlainHttpServer
{
public:
    PlainHttpServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n > 0)
                m_received = QByteArray(buffer, int(n));
            const char answer[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n";
            ::send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~PlainHttpServer()
    {
        received();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    QByteArray received()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    QByteArray m_received;
};

} // namespace

class TestServerTls : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<standin::TlsServerContext> context(const QString &certificate)
    {
        return test::testTlsContext(m_dir.path(), certificate);
    }

    // Baglan with the message asked for; the message shown and the waits
    // between attempts are recorded.
    bool connect(ServerConnection &connection)
    {
        m_messages.clear();
        m_waits = 0;
        return Baglan(connection, true);
    }

    QTemporaryDir m_dir;
    QStringList m_messages;
    int m_waits = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(test::makeTestCertificates(m_dir.path()));
        setBaglanWait([this](int) { ++m_waits; });
        setBaglanMessage([this](const QString &text) { m_messages << text; });
    }

    void cleanupTestCase()
    {
        setBaglanWait({});
        setBaglanMessage({});
    }

    void verifiedServerIsCalledAndItsSessionResumed_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("host name") << "localhost";
        QTest::newRow("address") << "127.0.0.1";
    }

    void verifiedServerIsCalledAndItsSessionResumed()
    {
        QFETCH(QString, host);
        forgetTlsSessions();
        SmallAnswerServer server(context("server.pem"));
        ServerConnection connection;
        connection.setUsesTls(true);
        connection.setHostName(host);
        connection.setPort(QString::number(server.port()));
        for (int call = 0; call < 3; ++call) {
            QVERIFY(connect(connection));
            QCOMPARE(connection.tlsResumed(), call > 0);
            const HttpResponse answer = connection.post("/datasnap/rest/x", "{}");
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.body, QByteArray(SmallAnswerServer::answer));
            // The session ticket that came with the answer does not pass for a
            // closed connection: the next call goes on the same one (a new
            // connection would have resumed the session).
            QCOMPARE(connection.post("/datasnap/rest/x", "{}").status, 200);
            QCOMPARE(connection.tlsResumed(), call > 0);
            connection.close();
        }
        QCOMPARE(server.requests(), 6);
        QVERIFY(m_messages.isEmpty());

        // Without reuse every connection runs the full handshake.
        setTlsSessionReuse(false);
        QVERIFY(connect(connection));
        QVERIFY(!connection.tlsResumed());
        QCOMPARE(connection.post("/datasnap/rest/x", "{}").status, 200);
        setTlsSessionReuse(true);
    }

    void unverifiedServerIsRefusedAndGetsNoRequest_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong host name")
            << "wronghost.pem" << "localhost" << "bu sunucunun adına verilmemiş";
        QTest::newRow("wrong address")
            << "wronghost.pem" << "127.0.0.1" << "bu sunucunun adına verilmemiş";
        QTest::newRow("expired") << "expired.pem" << "localhost" << "süresi dolmuş";
        QTest::newRow("unknown CA")
            << "unknownca.pem" << "localhost" << "güvenilen bir sertifika makamı vermemiş";
    }

    void unverifiedServerIsRefusedAndGetsNoRequest()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, host);
        QFETCH(QString, reason);
        SmallAnswerServer server(context(certificate));
        ServerConnection connection;
        connection.setUsesTls(true);
        connection.setHostName(host);
        connection.setPort(QString::number(server.port()));

        QVERIFY(!connect(connection));
        QCOMPARE(m_messages.size(), 1);
        const QString endpoint = host + ':' + connection.port();
        QVERIFY2(m_messages.first().contains(endpoint), qPrintable(m_messages.first()));
        QVERIFY2(m_messages.first().contains(reason), qPrintable(m_messages.first()));
        QCOMPARE(connection.securityFailure(), m_messages.first());
        QCOMPARE(m_waits, 0); // refused at the first attempt, not tried again
        QVERIFY_THROWS_EXCEPTION(ServerError, connection.post("/datasnap/rest/x", "{}"));
        QTest::qWait(100);
        QCOMPARE(server.requests(), 0);
    }

    void plainHttpServerIsRefusedAndGetsNoRequest()
    {
        PlainHttpServer server;
        ServerConnection connection;
        connection.setUsesTls(true);
        connection.setHostName("127.0.0.1");
        connection.setPort(QString::number(server.port()));
        QVERIFY(!connect(connection));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains("127.0.0.1:" + connection.port()),
                 qPrintable(m_messages.first()));
        QVERIFY2(m_messages.first().contains("şifresiz HTTP"), qPrintable(m_messages.first()));
        QCOMPARE(m_waits, 0);
        // What the server got is the start of a TLS handshake, nothing of a request.
        const QByteArray received = server.received();
        QVERIFY(received.startsWith('\x16'));
        QVERIFY(!received.contains("POST"));
        QVERIFY(!received.contains("datasnap"));
    }

    void webViewChainIsTrustedOnlyAsTheClientWould_data()
    {
        // Files of the run's folder, server certificate first; "garbage" is not
        // a certificate.
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("reason"); // empty: trusted
        const QStringList server {"server.pem"};
        QTest::newRow("host name") << server << "localhost" << "";
        QTest::newRow("address") << server << "127.0.0.1" << "";
        QTest::newRow("with its CA sent along") << QStringList {"server.pem", "ca.pem"}
                                                << "localhost" << "";
        QTest::newRow("other name") << server << "other.example" << "adına verilmemiş";
        QTest::newRow("other address") << server << "127.0.0.2" << "adına verilmemiş";
        QTest::newRow("wrong host") << QStringList {"wronghost.pem"} << "localhost"
                                    << "adına verilmemiş";
        QTest::newRow("expired") << QStringList {"expired.pem"} << "localhost"
                                 << "süresi dolmuş";
        QTest::newRow("unknown CA") << QStringList {"unknownca.pem"} << "localhost"
                                    << "sertifika makamı vermemiş";
        QTest::newRow("unknown CA, its CA sent along")
            << QStringList {"unknownca.pem", "other-ca.pem"} << "localhost"
            << "sertifika makamı vermemiş";
        QTest::newRow("the CA as server") << QStringList {"ca.pem"} << "localhost"
                                          << "adına verilmemiş";
        QTest::newRow("not a certificate") << QStringList {"garbage"} << "localhost"
                                           << "okunamadı";
        QTest::newRow("no chain") << QStringList {} << "localhost" << "okunamadı";
    }

    void webViewChainIsTrustedOnlyAsTheClientWould()
    {
        QFETCH(QStringList, chain);
        QFETCH(QString, host);
        QFETCH(QString, reason);
        QList<QByteArray> der;
        for (const QString &file : chain) {
            const QList<QSslCertificate> read =
                QSslCertificate::fromPath(m_dir.filePath(file), QSsl::Pem);
            der << (read.isEmpty() ? QByteArray("\x30\x03\x02\x01\x01")
                                   : read.first().toDer());
        }
        const CertificateCheck check = checkServerCertificate(der, host);
        QCOMPARE(check.trusted, reason.isEmpty());
        QVERIFY2(check.reason.contains(reason), qPrintable(check.reason));
    }

    void standinBroadcastReachesATlsServerOnlyWithItsCa_data()
    {
        QTest::addColumn<QString>("ca"); // empty: plain HTTP
        QTest::addColumn<int>("exitCode");
        QTest::newRow("its CA") << "ca.pem" << 0;
        QTest::newRow("another CA") << "other-ca.pem" << 1;
        QTest::newRow("plain HTTP") << "" << 1;
    }

    void standinBroadcastReachesATlsServerOnlyWithItsCa()
    {
        QFETCH(QString, ca);
        QFETCH(int, exitCode);
        SmallAnswerServer server(context("server.pem"));
        const int code = standin::runAdminCommand(
            {"broadcast", "{\"olay\":\"yonetim\"}"}, m_dir.filePath("unused.db"), 10, 1,
            "127.0.0.1", server.port(), ca.isEmpty() ? QString() : m_dir.filePath(ca));
        QCOMPARE(code, exitCode);
        QTest::qWait(100);
        QCOMPARE(server.requests(), exitCode == 0 ? 1 : 0);
    }
};

QTEST_MAIN(TestServerTls)
#include "tst_servertls.moc"
