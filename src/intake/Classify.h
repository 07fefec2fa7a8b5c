#pragma once

#include "ShelfItem.h"

#include <QString>

#include <optional>

// The one rule that turns text into a link item or a text item.
class Classify {
public:
    // A link for a single web or mail address, a text item otherwise; nothing for blank text.
    static std::optional<ShelfItem> item(const QString& forText);
};
