#pragma once

// Number texts of the dataset: the display format family "#,##0.00" (declared
// with the dataset as formatNumber) and the plain texts used when a field has
// no display format.

#include <QLocale>
#include <QString>

namespace orvan {

// Shortest text that reads back as the same double, with the locale's decimal
// separator and minus sign and no grouping; exponent form only for very large or
// very small magnitudes.
QString plainNumberText(double value, const QLocale &locale);

// Integer digits with the locale's minus sign, no grouping.
QString plainIntegerText(qint64 value, const QLocale &locale);

} // namespace orvan
