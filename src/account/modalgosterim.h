#pragma once

// Shows the account windows modally. Tests replace the showing to look at a
// window while it would be on the screen and to close it with a result.

#include <functional>

class QDialog;

namespace orvan {

// Runs the window modally and returns its result (QDialog::exec).
int modalGoster(QDialog &pencere);

// While set, modalGoster hands the window to the function and returns its answer
// instead of running it. An empty function restores exec.
using ModalGosterici = std::function<int(QDialog &pencere)>;
void setModalGosterici(ModalGosterici gosterici);

} // namespace orvan
