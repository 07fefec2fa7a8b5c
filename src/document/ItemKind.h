#pragma once

#include <QString>

#include <optional>

// What an item holds; stored in the data file as its text value.
enum class ItemKind { File, Text, Link };

QString textValue(ItemKind kind);
std::optional<ItemKind> itemKindFromText(const QString& text);
