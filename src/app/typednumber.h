#pragma once

// Reading a number the user typed (an amount, a rate, a quantity) strictly in the
// user's regional number format. A group separator is taken only where grouping
// is valid (between groups of three digits), one decimal separator with digits
// after it; anything else is refused with a message that says how to write it,
// so that "12.50" under Turkish settings never becomes 1250.

#include <QLocale>
#include <QString>

namespace orvan {

enum class TypedNumberKind {
    Amount,     // money: decimals allowed, a trailing "TL" allowed (the field's own format)
    Rate,       // a percentage: as an amount (the rate field carries the money format too)
    Quantity    // a whole number, no decimals, no currency
};

struct TypedNumber
{
    bool ok = false;
    double value = 0;
    QString message;    // why the text was refused (empty when ok)
};

TypedNumber readTypedNumber(const QString &text, TypedNumberKind kind,
                            const QLocale &locale = QLocale());

} // namespace orvan
