#pragma once

// Names a screen reader says for controls that show no text of their own: an
// icon-only button is said by its tooltip and a grid by the title of the window
// around it (fields are said by the label that is their buddy, which the
// toolkit reads itself). Names already given are kept.

class QWidget;

namespace orvan {

void erisimAdlariniTamamla(QWidget *kok);

// Keeps the names complete in every window as it is shown (once per process).
void erisimAdlariniIzle();

} // namespace orvan
