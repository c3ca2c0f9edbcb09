#pragma once

// Baglan: opens a connection with retries, the only way the client's own code
// opens a connection to the application server.
//
//   1. close the connection;
//   2. try to open it; a ServerError closes it again, counts one failure and
//      waits 500 ms (after every failure, the last one included);
//   3. stop at the first success or after the 11th failure;
//   4. when every attempt failed and mesaj is true, show the error message
//      "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!" (with only OK);
//   A Security ServerError (an https server that cannot be verified, or that
//   does not speak TLS) ends the attempts at once; its own text, naming the
//   host and the reason, is the message shown (and always logged).
//   5. return whether the connection is open.
// Errors other than ServerError are not caught and reach the caller.
//
// Seams (set once at start-up, on the UI thread; tests replace them):
// - the wait: called with 500 after each failure; default sleeps the calling
//   thread;
// - the message: called with the text when the message is asked for; it always
//   runs on the application's main thread (a call from another thread waits
//   until the main thread has run it, as a modal message would). Default:
//   qWarning. The application sets a function that shows its error message
//   dialog with the only button OK.

#include <QString>

#include <functional>

namespace orvan {

class ServerConnection;

bool Baglan(ServerConnection &connection, bool mesaj);

// The fixed text of an unreachable server, also shown by failed loaders.
QString baglantiKurulamiyorMesaji();

constexpr int baglanDenemeSayisi = 11;
constexpr int baglanBeklemeMs = 500;

using BaglanWaitFunction = std::function<void(int milliseconds)>;
using BaglanMessageFunction = std::function<void(const QString &text)>;

// Waits through the wait seam (as between two attempts): for callers that
// repeat a call after a short pause.
void baglanBekle(int milliseconds);

// An empty function restores the default.
void setBaglanWait(BaglanWaitFunction wait);
void setBaglanMessage(BaglanMessageFunction message);

} // namespace orvan
