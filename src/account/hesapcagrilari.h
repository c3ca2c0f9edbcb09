#pragma once

// The server calls of the account windows and pages: on the UI thread on a
// connection the window is given (the main connection or a clone of it), or on
// a list page's pool thread on its own clone.

#include <functional>

namespace orvan {

class DataSet;
class ServerConnection;
class TableReader;
class TServerMethods1Client;

using TabloCagrisi = std::function<const TableReader *(TServerMethods1Client &proxy)>;

// Opens the connection with Baglan and its message; when it cannot be opened the
// load is skipped (false). Otherwise calls, copies the table into the dataset,
// gives its floating-point fields the money format and closes the connection.
// An error of the call itself is raised to the caller.
bool baglanipTabloYukle(ServerConnection &baglanti, const TabloCagrisi &cagri, DataSet &hedef);

// The same on a plain open (no retries, no message): every failure is raised.
void acipTabloYukle(ServerConnection &baglanti, const TabloCagrisi &cagri, DataSet &hedef);

// The same as the background loader of a list page: the page's clone is opened
// with Baglan without its message; any failure gives true, for the page's load to
// show its connection message.
bool arkaPlandaTabloYukle(ServerConnection &klon, const TabloCagrisi &cagri, DataSet &hedef);

// Runs an action of a window; an error that escapes it goes to the application's
// general error report. Returns false when one did.
bool hataRaporuyla(const std::function<void()> &is);

} // namespace orvan
