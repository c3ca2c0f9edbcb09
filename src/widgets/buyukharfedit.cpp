/*
 * Upper-cases the text after each edit by the user, while text set from code is left as given.
 */
#include "buyukharfedit.h"

namespace orvan {

BuyukHarfEdit::BuyukHarfEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = cursorPosition();
        setText(upper);
        // The cursor keeps its place, clamped to the new length in case upper-casing changed it.
        setCursorPosition(qMin(cursor, upper.size()));
    });
}

} // namespace orvan
