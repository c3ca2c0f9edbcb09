// Who the calls are made for, seen at a recording server: the login carries the
// typed name and password, every other call (clones on other threads and the
// notification channel included) the session token of its answer; a refused
// token is renewed once, silently, by all threads together; a token that is no
// valid token text is never kept or sent back.

#include "recordingserver.h"

#include "server/callbackchannel.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "server/serverconnection.h"
#include "server/sessioncredentials.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <thread>

using namespace orvan;
using namespace orvan::test;

namespace {

// Runs a ServerConnection against a RecordingServer and checks, through the method and
// Authorization header of each recorded call, which credentials go out. Before every row, init
// makes the server require the name and password and hand out token1, and forgets earlier calls.
// login then stores the issued token in the connection's credentials, which clones made afterwards
// also use. The tests then change what the server accepts, call from clones on other threads or
// the notification channel, and compare the recorded list. The last test checks which token texts
// the credentials keep.
const QByteArray token1 = "T1-0123456789abcdef";
const QByteArray token2 = "T2-fedcba9876543210";
const QString name = QStringLiteral("ÇAĞRI");
const QString password = QStringLiteral("ŞİFRE:1");
// base64 of the UTF-8 text "ÇAĞRI:ŞİFRE:1"
const QByteArray basic = "Basic w4dBxJ5SSTrFnsSwRlJFOjE=";

// Answer given for KargoVer: a single table with one KARGOADI column and one row; the tests only
// check that the call succeeds.
QJsonArray kargolar()
{
    return QJsonArray{RecordingServer::table({QStringLiteral("KARGOADI")}, {26},
                                             {QJsonArray{QStringLiteral("YURTİÇİ")}})};
}

// Joins each call's method and Authorization header with one space, so a call sent without a
// header shows as the method followed by a trailing space.
QStringList methods(const QVector<RecordedCall> &calls)
{
    QStringList out;
    for (const RecordedCall &call : calls)
        out << call.method + QLatin1Char(' ') + QString::fromLatin1(call.authorization);
    return out;
}

} // namespace

class TestSessionCredentials : public QObject
{
    Q_OBJECT

private:
    // One server and one connection serve every test, so state such as the stored token carries
    // over unless a test sets the login again.
    RecordingServer m_server;
    ServerConnection m_bagc;

    // Opens, calls BuyukGetir with the typed name and password, and closes, leaving the token from
    // BuyukGetir's answer in m_bagc's credentials for later calls and clones.
    void login()
    {
        m_bagc.credentials()->setLogin(name, password, QStringLiteral("PC-1"));
        m_bagc.open();
        TServerMethods1Client proxy(m_bagc);
        QVERIFY(proxy.BuyukGetir(QStringLiteral("PC-1")));
        m_bagc.close();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_bagc.setHostName(QStringLiteral("127.0.0.1"));
        m_bagc.setPort(QString::number(m_server.port()));
        m_server.setResult(QStringLiteral("BuyukGetir"),
                           QJsonArray{RecordingServer::sessionRecord(
                               {{QStringLiteral("FADI"), name}})});
        m_server.setResult(QStringLiteral("KargoVer"), kargolar());
    }

    // Undoes any requireSession a previous test made, so every row starts with the right password
    // and token1.
    void init()
    {
        m_server.requireSession(name, password, token1);
        m_server.clearCalls();
    }

    void loginSendsPasswordOtherCallsTheToken()
    {
        login();
        // A background task's clone, on a thread of its own.
        std::thread task([this] {
            std::unique_ptr<ServerConnection> clone = m_bagc.clone();
            clone->open();
            TServerMethods1Client proxy(*clone);
            proxy.KargoVer();
        });
        task.join();

        // The channel takes its address and credentials from m_bagc; ConsumeClientChannel is
        // answered with close true, and the test waits up to 30 seconds for that call to be
        // recorded before stopping the channel.
        CallbackChannelManager channel;
        channel.setFromConnection(m_bagc);
        m_server.setResult(QStringLiteral("ConsumeClientChannel"),
                           QJsonArray{QJsonObject{{QStringLiteral("close"), true}}});
        channel.RegisterCallback({});
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.calls(QStringLiteral("ConsumeClientChannel")).isEmpty(),
                                 30000);
        channel.stop();

        const QString bearer = QStringLiteral(" Bearer ") + QString::fromLatin1(token1);
        QCOMPARE(methods(m_server.calls()),
                 QStringList({QStringLiteral("BuyukGetir ") + QString::fromLatin1(basic),
                              QStringLiteral("KargoVer") + bearer,
                              QStringLiteral("ConsumeClientChannel") + bearer}));
    }

    void refusedTokenLogsInAgainOnce_data()
    {
        QTest::addColumn<bool>("loginAccepted");
        QTest::addColumn<bool>("onChannel");
        QTest::newRow("renewed") << true << false;
        QTest::newRow("renewed, channel") << true << true;
        QTest::newRow("login refused") << false << false;
    }

    void refusedTokenLogsInAgainOnce()
    {
        QFETCH(bool, loginAccepted);
        QFETCH(bool, onChannel);
        login();
        // The token expires; with the login refused too, no new one is given.
        m_server.requireSession(name, loginAccepted ? password : QStringLiteral("YENİ"), token2);
        m_server.clearCalls();

        const QString method = onChannel ? QStringLiteral("BroadcastToChannel")
                                         : QStringLiteral("KargoVer");
        m_server.setResult(QStringLiteral("BroadcastToChannel"), QJsonArray{true});
        // The clone is made after login and holds token1, which the server now refuses; the
        // expected record is the refused call, one BuyukGetir with Basic credentials, then a
        // single retry.
        std::unique_ptr<ServerConnection> clone = m_bagc.clone();
        clone->open();
        try {
            if (onChannel) {
                QVERIFY(broadcastToChannel(*clone, QStringLiteral("Kozalak"), QJsonValue(1)));
            } else {
                TServerMethods1Client proxy(*clone);
                QVERIFY(proxy.KargoVer());
            }
            QVERIFY(loginAccepted);
        } catch (const ServerError &error) {
            QVERIFY(!loginAccepted);
            QCOMPARE(error.httpStatus(), 401);
            QCOMPARE(error.message(), QStringLiteral("Oturum geçersiz."));
        }
        const QString old = QStringLiteral(" Bearer ") + QString::fromLatin1(token1);
        // With the login refused no token is stored, so the retry goes out without a header and
        // shows as the method plus a space; the call then throws 401 with the server's message
        // instead of retrying again.
        const QString renewed = loginAccepted
                                    ? QStringLiteral(" Bearer ") + QString::fromLatin1(token2)
                                    : QStringLiteral(" ");
        QCOMPARE(methods(m_server.calls()),
                 QStringList({method + old, QStringLiteral("BuyukGetir ") + basic,
                              method + renewed}));
    }

    void threadsRenewTogether()
    {
        login();
        m_server.requireSession(name, password, token2);
        m_server.clearCalls();

        // Whichever thread is refused first logs in; the others take its token.
        std::vector<std::thread> tasks;
        // Atomic because the four threads increment it at the same time.
        std::atomic<int> served {0};
        for (int i = 0; i < 4; ++i) {
            tasks.emplace_back([this, &served] {
                std::unique_ptr<ServerConnection> clone = m_bagc.clone();
                try {
                    clone->open();
                    TServerMethods1Client proxy(*clone);
                    if (proxy.KargoVer())
                        ++served;
                } catch (const ServerError &) {
                }
            });
        }
        for (std::thread &task : tasks)
            task.join();
        QCOMPARE(served.load(), 4);
        // The four clones are all refused but only one login reaches the server, and its token2
        // ends up in m_bagc's own credentials, which the clones share.
        QCOMPARE(m_server.calls(QStringLiteral("BuyukGetir")).size(), 1);
        QCOMPARE(m_bagc.credentials()->token(), token2);
    }

    void onlyValidTokensAreKept_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<bool>("valid");
        // The accepted range shown by these rows is 16 to 512 ASCII characters with no blank; one
        // character fewer or more, a space, or a UTF-8 byte makes the login fail.
        QTest::newRow("16 characters") << QByteArray(16, 'a') << true;
        QTest::newRow("512 characters") << QByteArray(512, '~') << true;
        QTest::newRow("15 characters") << QByteArray(15, 'a') << false;
        QTest::newRow("513 characters") << QByteArray(513, 'a') << false;
        QTest::newRow("blank inside") << QByteArray("0123456789 abcdef") << false;
        QTest::newRow("not ASCII") << QByteArray("0123456789abcdef\xc3\xa7") << false;
    }

    void onlyValidTokensAreKept()
    {
        QFETCH(QByteArray, token);
        QFETCH(bool, valid);
        m_server.requireSession(name, password, token);
        m_bagc.credentials()->setLogin(name, password, QStringLiteral("PC-1"));
        m_bagc.open();
        TServerMethods1Client proxy(m_bagc);
        try {
            proxy.BuyukGetir(QStringLiteral("PC-1"));
            QVERIFY(valid);
        } catch (const ServerError &error) {
            QVERIFY(!valid);
            QCOMPARE(error.kind(), ServerError::Protocol);
        }
        m_bagc.close();
        QCOMPARE(m_bagc.credentials()->token(), valid ? token : QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSessionCredentials)
#include "tst_sessioncredentials.moc"
