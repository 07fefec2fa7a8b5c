/*
 * Reads the expiry setting afresh on each timer tick, so a changed value takes effect without a
 * restart.
 */
#include "Expirer.h"

#include "Store.h"

#include "Preferences.h"

Expirer::Expirer(Store& store, Clock clock, QObject* parent)
    : QObject(parent)
    , store(&store)
    , clock(std::move(clock))
{
    timer.setInterval(intervalMilliseconds);
    connect(&timer, &QTimer::timeout, this, &Expirer::check);
}

Expirer& Expirer::shared()
{
    static Expirer* expirer = new Expirer(Store::shared());
    return *expirer;
}

void Expirer::start()
{
    timer.start();
}

void Expirer::check()
{
    const double hours = Preferences::open().value(Preferences::expireHours, 0.0).toDouble();
    // The QPointer turns null once the store is destroyed, so a later tick does nothing.
    if (hours > 0 && store)
        store->expireOld(hours, clock());
}
