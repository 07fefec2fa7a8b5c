/*
 * Reads and writes the order as text in the preferences on each call, holding no copy; changed()
 * follows the write, so listeners read the new order.
 */
#include "OrderSetting.h"

#include "Preferences.h"

namespace {
const QString key = QStringLiteral("sortOrder");

QSettings settings()
{
    return Preferences::open();
}
}

OrderSetting& OrderSetting::shared()
{
    static OrderSetting setting;
    return setting;
}

SortOrder OrderSetting::order() const
{
    return SortOrder::fromText(settings().value(key).toString());
}

void OrderSetting::choose(SortOrder order)
{
    settings().setValue(key, order.text());
    emit changed();
}
