#pragma once

class QDateTime;

// An absolute time as seconds since 2001-01-01 00:00:00 UTC, kept as a full double so
// that a data file reads back to the same value.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double seconds) : value(seconds) {}

    static Date now();
    static Date fromDateTime(const QDateTime& time);
    QDateTime toDateTime() const;

    constexpr double seconds() const { return value; }
    constexpr Date addingSeconds(double delta) const { return Date(value + delta); }

    friend constexpr bool operator==(Date a, Date b) { return a.value == b.value; }
    friend constexpr bool operator!=(Date a, Date b) { return a.value != b.value; }
    friend constexpr bool operator<(Date a, Date b) { return a.value < b.value; }
    friend constexpr bool operator<=(Date a, Date b) { return a.value <= b.value; }
    friend constexpr bool operator>(Date a, Date b) { return a.value > b.value; }
    friend constexpr bool operator>=(Date a, Date b) { return a.value >= b.value; }

private:
    double value = 0;
};
