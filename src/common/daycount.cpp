#include "common/daycount.h"

#include <cmath>
#include <cstdlib>

namespace {

QDate epoch() { return QDate(1899, 12, 30); }

// 0001-01-01 and 9999-12-31 23:59:59.999 as day counts.
constexpr double kMinDayCount = -693593.0;
constexpr double kMaxDayCount = 2958466.0;

// Rounds the whole count to milliseconds first so that a time that rounds up to midnight
// moves to the next day instead of producing a time of 24:00.
qint64 totalMsecs(double dayCount)
{
    return std::llround(dayCount * double(kMsecsPerDay));
}

} // namespace

bool isValidDayCount(double dayCount)
{
    return std::isfinite(dayCount) && dayCount >= kMinDayCount && dayCount < kMaxDayCount;
}

double toDayCount(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = epoch().daysTo(local.date());
    const double fraction = double(local.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

qint64 msecsOfDay(double dayCount)
{
    if (!std::isfinite(dayCount))
        return 0;
    return std::llabs(totalMsecs(dayCount)) % kMsecsPerDay;
}

QDate dateFromDayCount(double dayCount)
{
    if (!isValidDayCount(dayCount))
        return {};
    return epoch().addDays(totalMsecs(dayCount) / kMsecsPerDay);
}

QDateTime fromDayCount(double dayCount)
{
    if (!isValidDayCount(dayCount))
        return {};
    const qint64 total = totalMsecs(dayCount);
    const QDate date = epoch().addDays(total / kMsecsPerDay);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(std::llabs(total) % kMsecsPerDay)));
}

qint64 toDayNumber(QDate date)
{
    return epoch().daysTo(date);
}
