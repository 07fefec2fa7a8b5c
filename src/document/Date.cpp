/*
 * Shifts between the system or Qt clock's 1970 epoch and 2001, so 978307200 seconds after 1970
 * becomes 0.
 */
#include "Date.h"

#include <QDateTime>

#include <chrono>

namespace {
// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double referenceSeconds = 978307200.0;
}

Date Date::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(sinceEpoch).count() - referenceSeconds);
}

Date Date::fromDateTime(const QDateTime& time)
{
    return Date(double(time.toMSecsSinceEpoch()) / 1000.0 - referenceSeconds);
}

QDateTime Date::toDateTime() const
{
    // The cast cuts off any fraction of a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64((value + referenceSeconds) * 1000.0), Qt::UTC);
}
