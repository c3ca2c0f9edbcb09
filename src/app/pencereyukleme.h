#pragma once

// The load of a window that is filled before it is shown (the order history, the
// balance lists, the reports, the document windows). The opener keeps its order
// of events: it creates the window, loads it, then shows it with its rows. Only
// the waiting changes:
//
//   the server call and the decode run on a pool thread of the background runner,
//   on their own connection clone and their own copy of the session record; they
//   fill state of their own and touch no widget;
//   meanwhile the UI thread waits in a local event loop: the application repaints,
//   its timers run, the notification channel and the news line keep going;
//   the asking window is busy: a busy indicator over it, modal to it, so that its
//   input (mouse, keys, shortcuts, closing) is blocked, and a busy cursor;
//   when the work has ended, the opener goes on on the UI thread with its result.
//
// One window load runs at a time. The result is dropped (the opener shows nothing)
// when another window load is already running, when the asking window is gone
// by the time the work ends, when the opener's own check says the result no
// longer applies (the customer was switched meanwhile), or when the application
// is quitting.

#include <functional>

class QWidget;

namespace orvan {

// Runs `is` on a pool thread while `soran`'s window is busy, and returns once it
// has ended. True: the opener uses the result; an error that escaped `is` is
// raised again here, on the UI thread, as if the work had run in place.
// False: the result is dropped (see above) and any error of `is` with it.
// `gecerli`, when set, runs on the UI thread after the work: false drops the result.
// `soran` may be null (no window to mark busy). `is` must not touch a widget.
bool arkaPlandaYukle(QWidget *soran, const std::function<void()> &is,
                     const std::function<bool()> &gecerli = {});

// True while a window load waits for its work (tests and benchmarks look at it).
bool pencereYuklemesiSuruyor();

} // namespace orvan
