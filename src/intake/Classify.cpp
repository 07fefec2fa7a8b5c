/*
 * Decides whether a text is a link or plain text and builds the item for it. A link is a single
 * address without white space, with one of the listed schemes and, except for mail, a host.
 * Whatever fails one of these tests becomes a text item named after its first line.
 */
#include "Classify.h"

#include "ShelfModel.h"

#include <QUrl>

#include <algorithm>

namespace {
const QStringList linkSchemes = { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"), QStringLiteral("ftp") };

bool hasSpace(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The address as a link, or nothing when it is not one. A host exists only after "//".
std::optional<QUrl> linkUrl(const QString& text)
{
    // Tolerant parsing can encode spaces, so an address followed by more words might otherwise
    // pass as a link.
    if (hasSpace(text))
        return std::nullopt;
    const std::optional<QUrl> url = Classify::address(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (!linkSchemes.contains(scheme))
        return std::nullopt;
    // A mail address follows its scheme directly and has no host; for the other schemes a missing
    // host means there is nowhere to go.
    if (url->host().isEmpty() && scheme != QLatin1String("mailto"))
        return std::nullopt;
    return url;
}
}

std::optional<QUrl> Classify::address(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    // A bare word such as "readme.txt" parses as a relative URL, so validity alone is not enough.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<ShelfItem> Classify::item(const QString& forText)
{
    // Outer white space goes first, or a line break copied along with an address would turn it
    // into a text item.
    const QString text = forText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.added = Date::now();
    item.text = text;
    if (const std::optional<QUrl> url = linkUrl(text)) {
        item.kind = ItemKind::Link;
        // A mail link has no host to show, so the whole text becomes its name.
        item.name = url->host().isEmpty() ? text : url->host();
    } else {
        item.kind = ItemKind::Text;
        item.name = ShelfModel::nameForText(text);
    }
    return item;
}
