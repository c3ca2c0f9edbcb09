/*
 * Runs work procedures on a private pool of eight threads and hands each result back to the UI
 * thread. TAwait::Await keeps a shared pointer to itself in the pool task and catches anything the
 * work throws. It then queues finish on the application object, and finish runs the completion,
 * reports the work's error and drops both functions. A mutex-guarded seam chooses where uncaught
 * error texts go.
 */
#include "await.h"

#include "servererror.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QThreadPool>

namespace orvan {

namespace {

// Background tasks mostly wait for the server, so the pool is wider than the
// number of cores: loads of several tabs and the start-up refresh run together.
class AwaitPool : public QThreadPool
{
public:
    AwaitPool() { setMaxThreadCount(8); }
};
// Q_GLOBAL_STATIC creates the pool on first use and destroys it when the program exits.
Q_GLOBAL_STATIC(AwaitPool, awaitPool)

QMutex reportMutex;
GeneralErrorReport reportSeam;

// Rethrowing is the only way to look inside an exception_ptr; anything not derived from
// std::exception gets a fixed text.
QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
}

} // namespace

void setGeneralErrorReport(GeneralErrorReport report)
{
    QMutexLocker lock(&reportMutex);
    reportSeam = std::move(report);
}

void reportGeneralError(const QString &text)
{
    // The seam is copied under the lock and called outside it, so a report that itself calls
    // setGeneralErrorReport does not block on the non-recursive mutex.
    GeneralErrorReport report;
    {
        QMutexLocker lock(&reportMutex);
        report = reportSeam;
    }
    if (report)
        report(text);
    else
        qWarning().noquote() << text;
}

TAwait::TAwait(std::function<void()> work)
    : FAsync(std::move(work))
{ }

std::shared_ptr<IAwait> Async(std::function<void()> work)
{
    return std::make_shared<TAwait>(std::move(work));
}

void TAwait::Await(std::function<void()> completion)
{
    FCompletion = std::move(completion);
    std::shared_ptr<TAwait> self = shared_from_this();
    awaitPool()->start([self] {
        std::exception_ptr error;
        try {
            if (self->FAsync)
                self->FAsync();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, error] { self->finish(error); },
            Qt::QueuedConnection);
    });
}

void waitForBackgroundTasks()
{
    awaitPool()->waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}

void TAwait::finish(std::exception_ptr error)
{
    try {
        if (FCompletion)
            FCompletion();
    } catch (...) {
        reportGeneralError(exceptionText(std::current_exception()));
    }
    if (error)
        reportGeneralError(exceptionText(error));
    // Release what the work and completion captured now, on the UI thread.
    FAsync = nullptr;
    FCompletion = nullptr;
}

} // namespace orvan
