/*
 * Keeps the chosen sort order as text in QSettings, read afresh on each call; choose() emits
 * `changed` even when the order stays the same.
 */
#include "OrderSetting.h"

#include <QSettings>

namespace {
const QString key = QStringLiteral("sortOrder");

QSettings settings()
{
    return QSettings(QString(), QStringLiteral("Dovrel"));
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
