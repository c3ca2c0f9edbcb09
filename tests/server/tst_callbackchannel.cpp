// The callback channel manager against the scripted stand-in server:
// registration, a broadcast queued to the UI thread once, registering anew
// after a 400 and after a transport failure, and a prompt stop.

#include "fakeserver.h"

#include "server/callbackchannel.h"
#include "server/serverconnection.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

QJsonArray parameters(const QByteArray &request)
{
    // Takes the body after the first blank line and returns its "_parameters" array, or an empty
    // array when that key is missing.
    const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    return QJsonDocument::fromJson(body).object().value(QLatin1String("_parameters")).toArray();
}

void pointAt(CallbackChannelManager &manager, const FakeServer &server)
{
    // Only host and port are set, the port as a string.
    ServerConnection bagc;
    bagc.setHostName(QStringLiteral("127.0.0.1"));
    bagc.setPort(QString::number(server.port()));
    manager.setFromConnection(bagc);
}

} // namespace

class TestCallbackChannel : public QObject
{
    Q_OBJECT

private slots:
    void broadcastRefreshesOnceOnUiThread()
    {
        FakeServer server(loadScript(QStringLiteral("channel.txt"), QStringLiteral("broadcast")));
        CallbackChannelManager manager;
        pointAt(manager, server);
        QCOMPARE(manager.ChannelName(), QStringLiteral("Kozalak"));
        QCOMPARE(manager.ManagerId(), QStringLiteral("KozalakId"));

        int refreshes = 0;
        QThread *refreshThread = nullptr;
        manager.RegisterCallback(queuedUiCallback([&] {
            ++refreshes;
            refreshThread = QThread::currentThread();
        }));
        // The broadcast group holds six exchanges on one connection; the later checks only hold
        // once all have arrived.
        QVERIFY(server.waitForRequests(6));
        QTRY_VERIFY(!manager.isPolling()); // the server closed the channel
        QTRY_COMPARE(refreshes, 1);
        // Waiting a little longer shows the broadcast was not delivered a second time.
        QTest::qWait(50);
        QCOMPARE(refreshes, 1);
        // The callback ran on the test thread, not on the channel's polling thread.
        QCOMPARE(refreshThread, QThread::currentThread());

        const QString difference = server.mismatch();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // One token for the whole run, and each registration names the callback.
        const QList<QByteArray> requests = server.requests();
        for (const QByteArray &request : requests)
            QCOMPARE(parameters(request).at(4).toString(), manager.securityToken());
        QCOMPARE(parameters(requests.at(0)).at(2).toString(), manager.callbackId());
        QCOMPARE(parameters(requests.at(4)).at(2).toString(), manager.callbackId());
        // A fresh manager gets another token, so the token is not a fixed value.
        QVERIFY(manager.securityToken() != CallbackChannelManager().securityToken());
        QCOMPARE(server.connectionCount(), 1);
    }

    void reconnectsAfterTransportFailure()
    {
        FakeServer server(loadScript(QStringLiteral("channel.txt"), QStringLiteral("reconnect")));
        CallbackChannelManager manager;
        pointAt(manager, server);
        // Small backoff values let the re-registration happen well within the request wait.
        manager.setBackoff(20, 100);
        int refreshes = 0;
        manager.RegisterCallback(queuedUiCallback([&] { ++refreshes; }));
        QVERIFY(server.waitForRequests(3));
        // Three requests over two connections: the client opened a new connection after the first
        // one failed.
        QCOMPARE(server.connectionCount(), 2);
        const QString difference = server.mismatch();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(manager.isPolling());
        manager.stop();
        QVERIFY(!manager.isPolling());
        QCOMPARE(refreshes, 0);
    }

    void stopWakesWaitingPoll()
    {
        FakeServer server(loadScript(QStringLiteral("channel.txt"), QStringLiteral("hold")));
        auto manager = std::make_unique<CallbackChannelManager>();
        pointAt(*manager, server);
        manager->RegisterCallback(queuedUiCallback([] {}));
        // The hold group leaves the second request unanswered, so the manager's poll is blocked
        // when it is destroyed.
        QVERIFY(server.waitForRequests(2));
        manager.reset(); // stops and joins the polling thread
        // No further request was sent while stopping.
        QCOMPARE(server.requests().size(), 2);
    }

    void executeAnswersTrueAtOnce()
    {
        bool ran = false;
        const auto callback = queuedUiCallback([&] { ran = true; });
        // The callback answers true before its function runs; the function runs only when the
        // event loop processes the queued call.
        QCOMPARE(callback(QJsonValue(QStringLiteral("herhangi"))), QJsonValue(true));
        QCOMPARE(ran, false); // only queued
        QTRY_COMPARE(ran, true);
    }
};

QTEST_GUILESS_MAIN(TestCallbackChannel)
#include "tst_callbackchannel.moc"
