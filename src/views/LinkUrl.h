#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address a link item's text stands for.
class LinkUrl {
public:
    // An absolute URL when the text parses as one; nothing otherwise.
    static std::optional<QUrl> parse(const QString& text);
};
