/*
 * Ties each kind to the text stored in the data file, in both directions; the two functions must
 * agree, or a stored kind would not read back.
 */
#include "ItemKind.h"

QString textValue(ItemKind kind)
{
    switch (kind) {
    case ItemKind::File:
        return QStringLiteral("file");
    case ItemKind::Link:
        return QStringLiteral("link");
    case ItemKind::Text:
        break;
    }
    return QStringLiteral("text");
}

std::optional<ItemKind> itemKindFromText(const QString& text)
{
    // The match is exact, case included, so "File" gives nothing rather than a default kind.
    if (text == u"file")
        return ItemKind::File;
    if (text == u"text")
        return ItemKind::Text;
    if (text == u"link")
        return ItemKind::Link;
    return std::nullopt;
}
