/*
 * Converts between Qt dates and the day-count doubles the server uses: whole days from 1899-12-30,
 * with the time of day as the fraction.
 */
#include "tdatetime.h"

#include <cmath>

namespace orvan {

namespace {

const QDate &epoch()
{
    static const QDate day(1899, 12, 30);
    return day;
}

constexpr qint64 msPerDay = 86400000;

} // namespace

double toTDateTime(const QDate &date)
{
    return double(epoch().daysTo(date));
}

double toTDateTime(const QDateTime &dateTime)
{
    const double days = toTDateTime(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / msPerDay;
    // Before the epoch the fraction is subtracted: 1899-12-29 06:00 gives days -1 and fraction
    // 0.25, so the result is -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromTDateTime(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e8)
        return {};
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * msPerDay);
    if (ms >= msPerDay) { // rounds up to midnight of the following day
        ms = 0;
        whole += 1;
    }
    const QDate date = epoch().addDays(qint64(whole));
    if (!date.isValid())
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace orvan
