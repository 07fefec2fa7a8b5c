#pragma once

#include "ShelfItem.h"

#include <QString>
#include <QUrl>

#include <optional>

// The one rule that turns text into a link item or a text item.
class Classify {
public:
    // A link for a single web or mail address, a text item otherwise; nothing for blank text.
    static std::optional<ShelfItem> item(const QString& forText);
    // The absolute URL a text stands for, read as a browser's address bar reads it: characters
    // a URL may not hold ("|", "{", "}", "^"...) are percent-encoded. Nothing when the text is
    // no URL or has no scheme.
    static std::optional<QUrl> address(const QString& text);
};
