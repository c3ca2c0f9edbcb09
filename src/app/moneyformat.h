#pragma once

// The display format of money and quantities: thousands grouped, always two
// decimals, with the separators of the user's regional settings.

#include <QLocale>
#include <QString>

namespace orvan {

class DataSet;

// "#,###,##0.00"
QString paraBicimi();

// A number in the money format: 1234.5 gives "1.234,50" under Turkish settings.
QString paraMetni(double value, const QLocale &locale = QLocale());

// A number as general text: shortest form, no grouping ("12", "2,5" in Turkish),
// as a number field reads when it is taken as text.
QString genelSayiMetni(double deger, const QLocale &locale = QLocale());

// Gives every plain floating-point field of the dataset the money format; currency,
// BCD, integer and the other fields are left as they are.
void FloatBicimle(DataSet &dataSet);

} // namespace orvan
