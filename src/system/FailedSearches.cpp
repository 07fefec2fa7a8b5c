/*
 * Keeps the time of each failed search under one mutex, with the caller supplying the current
 * time.
 */
#include "FailedSearches.h"

bool FailedSearches::recent(const QByteArray& record, Clock::time_point now) const
{
    const QMutexLocker lock(&mutex);
    const auto found = failures.constFind(record);
    return found != failures.cend() && now - *found < window;
}

void FailedSearches::remember(const QByteArray& record, Clock::time_point now)
{
    const QMutexLocker lock(&mutex);
    // An entry exactly 30 seconds old is dropped here, as recent() already ignores it; this keeps
    // the table small.
    forgetOlderThan(now - window);
    failures.insert(record, now);
}

void FailedSearches::forgetOlderThan(Clock::time_point limit)
{
    failures.removeIf([&](QHash<QByteArray, Clock::time_point>::iterator entry) { return entry.value() <= limit; });
}
