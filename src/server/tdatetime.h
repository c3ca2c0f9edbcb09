#pragma once

// Date-time values as the server takes them (the tarih1/tarih2 arguments of the
// report calls): a double counting days since 1899-12-30, the time of day as the
// fraction. Before that day the whole part is negative and the fraction still
// counts forward into the day: -1.25 is 1899-12-29 06:00.

#include <QDate>
#include <QDateTime>

namespace orvan {

double toTDateTime(const QDate &date); // midnight of the date
double toTDateTime(const QDateTime &dateTime); // its date and local time of day
// Invalid QDateTime for a value outside the range of QDate or not finite.
QDateTime fromTDateTime(double value);

} // namespace orvan
