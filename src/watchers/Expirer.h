#pragma once

#include "Date.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class Store;

// Once a minute, removes the items of unpinned shelves older than the `expireHours`
// setting (0 or less, or missing, means never).
class Expirer : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Date()>;
    static constexpr int intervalMilliseconds = 60 * 1000;

    explicit Expirer(Store& store, Clock clock = &Date::now, QObject* parent = nullptr);

    // The expirer of the running program, on the shared store.
    static Expirer& shared();

    // Starts the minute timer, restarting it when it runs; the first check is a minute away.
    void start();
    bool isRunning() const { return timer.isActive(); }
    // One check: reads the setting and expires what is older.
    void check();

private:
    QPointer<Store> store;
    Clock clock;
    QTimer timer;
};
