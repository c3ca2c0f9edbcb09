#pragma once

// What a window does with a number typed into one of its boxes that could not be
// read (readTypedNumber): it says why, and the user mends it where it was typed.

#include <QString>

class QWidget;

namespace orvan {

// Shows the reason as a warning, puts the focus back in the box with its text
// selected, and returns false, so that the caller sends nothing.
bool sayiyiGeriCevir(QWidget *kutu, const QString &neden);

} // namespace orvan
