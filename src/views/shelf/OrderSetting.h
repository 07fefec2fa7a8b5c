#pragma once

#include "SortOrder.h"

#include <QObject>

// The "sortOrder" preference: one order for every shelf view, kept across restarts.
class OrderSetting : public QObject {
    Q_OBJECT

public:
    static OrderSetting& shared();

    // The stored order; any other stored text reads as newest and stays until one is chosen.
    SortOrder order() const;
    void choose(SortOrder order);

signals:
    void changed();

private:
    OrderSetting() = default;
};
