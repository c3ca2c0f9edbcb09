#pragma once

// The background runner: a work procedure runs on a pool thread, its completion
// afterwards on the UI thread (the application's main thread, through its event
// loop). The caller writes
//
//     Async([state] { ...server calls on a clone... })->Await([state] { ...widgets... });
//
// and keeps no reference: the runner keeps the work, the completion and what
// they captured alive until the completion has run. Completions run one at a
// time, in the order the works end.
//
// An error escaping the work does not stop the completion: the completion runs
// first, then the error is raised again on the UI thread and handed to the
// general error report. An error escaping the completion goes there as well.

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace orvan {

class IAwait
{
public:
    virtual ~IAwait() = default;
    // Starts the work; completion runs on the UI thread after it.
    virtual void Await(std::function<void()> completion) = 0;
};

class TAwait : public IAwait, public std::enable_shared_from_this<TAwait>
{
public:
    explicit TAwait(std::function<void()> work);
    void Await(std::function<void()> completion) override;

private:
    void finish(std::exception_ptr error);

    std::function<void()> FAsync;
    std::function<void()> FCompletion;
};

std::shared_ptr<IAwait> Async(std::function<void()> work);

// Waits until no background work is running. Called before the objects the works'
// seams report to go away (the end of the program, the end of a test program), so
// that no work finishes while the process is being torn down.
void waitForBackgroundTasks();

// The application's general error report: shows the text of an error that no
// call site caught (the application sets a modal message; default qWarning).
// Called on the UI thread.
using GeneralErrorReport = std::function<void(const QString &text)>;
void setGeneralErrorReport(GeneralErrorReport report); // empty restores the default
void reportGeneralError(const QString &text);

} // namespace orvan
