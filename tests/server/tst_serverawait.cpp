// The background runner: work on a pool thread, completion on the UI thread
// after it, errors of the work reported after the completion.

#include "server/await.h"
#include "server/servererror.h"

#include <QThread>
#include <QtTest>

#include <atomic>

using namespace orvan;

class TestServerAwait : public QObject
{
    Q_OBJECT

private slots:
    // Clears the report handler after each test, since the handlers below capture locals of their
    // own test function.
    void cleanup() { setGeneralErrorReport({}); }

    void completionOnUiThreadAfterWork()
    {
        struct State
        {
            QThread *workThread = nullptr;
            QThread *completionThread = nullptr;
            QStringList order;
            bool hata = true;
        };
        // Work and completion capture the state by shared pointer, so it lives as long as the
        // runner holds them.
        auto state = std::make_shared<State>();
        Async([state] {
            state->workThread = QThread::currentThread();
            // The sleep keeps the work running while the use_count check below is made.
            QThread::msleep(20);
            state->hata = false;
            state->order << QStringLiteral("work");
        })->Await([state] {
            state->completionThread = QThread::currentThread();
            state->order << QStringLiteral("completion");
        });
        QCOMPARE(state.use_count() > 1, true); // the runner keeps the state alive
        QTRY_COMPARE(state->order.size(), 2);
        QCOMPARE(state->order, QStringList({"work", "completion"}));
        QVERIFY(state->workThread != QThread::currentThread());
        QCOMPARE(state->completionThread, QThread::currentThread());
        QCOMPARE(state->hata, false);
        QTRY_COMPARE(state.use_count(), 1); // released once the completion has run
    }

    void escapingErrorReportedAfterCompletion_data()
    {
        QTest::addColumn<bool>("inWork");
        QTest::newRow("error in the work") << true;
        QTest::newRow("error in the completion") << false;
    }

    void escapingErrorReportedAfterCompletion()
    {
        QFETCH(bool, inWork);
        QStringList events;
        setGeneralErrorReport([&](const QString &text) {
            // The report must arrive on the application's main thread, like the completion.
            QCOMPARE(QThread::currentThread(), qApp->thread());
            events << QStringLiteral("report: ") + text;
        });
        Async([inWork] {
            if (inWork)
                throw ServerError(ServerError::Server, QStringLiteral("Stok bulunamadı"));
        })->Await([&events, inWork] {
            events << QStringLiteral("completion");
            if (!inWork)
                throw std::runtime_error("Tamamlama hatası");
        });
        // Both rows expect the completion first and then one report with the exception's text,
        // whether the work or the completion threw.
        QTRY_COMPARE(events.size(), 2);
        QCOMPARE(events.at(0), QStringLiteral("completion"));
        QCOMPARE(events.at(1),
                 inWork ? QStringLiteral("report: Stok bulunamadı")
                        : QStringLiteral("report: Tamamlama hatası"));
    }

    void manyTasksAllComplete()
    {
        // worked is atomic because the work runs on pool threads; completed is a plain int because
        // every completion runs on the test thread.
        std::atomic<int> worked {0};
        int completed = 0;
        for (int i = 0; i < 20; ++i)
            Async([&worked] { ++worked; })->Await([&completed] { ++completed; });
        QTRY_COMPARE(completed, 20);
        QCOMPARE(worked.load(), 20);
    }
};

QTEST_GUILESS_MAIN(TestServerAwait)
#include "tst_serverawait.moc"
