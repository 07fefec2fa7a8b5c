#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <chrono>

// Remembers, for a while, which bookmark records a search could not find, so that rows
// drawn again and again do not repeat a costly search. Safe to use from any thread.
class FailedSearches {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds window { 30 };

    // True when `record` failed less than `window` before `now`.
    bool recent(const QByteArray& record, Clock::time_point now) const;
    void remember(const QByteArray& record, Clock::time_point now);

private:
    void forgetOlderThan(Clock::time_point limit);

    mutable QMutex mutex;
    QHash<QByteArray, Clock::time_point> failures;
};
