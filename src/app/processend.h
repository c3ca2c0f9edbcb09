#pragma once

// Ending the process at once with exit code 0: nothing is saved or closed first.
// Used by the login (cancel, unknown computer, cancelled customer selection), the
// exit confirmation and the update download.

#include <functional>

namespace orvan {

// Ends the process with _exit(0). While tests have replaced it, the replacement
// runs instead (it may throw or record and return), so a caller returns straight
// after calling it.
void surecBitir();

// An empty function restores the real ending.
void setSurecBitirici(std::function<void()> ender);

} // namespace orvan
