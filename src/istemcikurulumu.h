#pragma once

// What the program sets up before its main window: the look, the titles, the
// message seams of the server interface (connection failures and uncaught errors
// shown as modal messages), and the pages of the main window with the hooks
// between them.

class QApplication;

namespace orvan {

class TForm1;

void istemciyiKur(QApplication &app);

// Creates the pages of the main window and wires the hooks between them.
void sayfalariBagla(TForm1 &anaPencere);

} // namespace orvan
