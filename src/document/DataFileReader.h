#pragma once

#include "ShelfModel.h"

#include <QByteArray>

#include <optional>

// Decodes a data file straight into a model with simdjson, without a JSON tree in between.
// It takes what Qt's JSON reader takes (a byte order mark, duplicate keys with the last one
// kept, lone surrogates in \u escapes, unknown escapes read as the letter, ".5" and "1."
// numbers, nesting up to 1024) and refuses what it refuses, values under unknown keys included.
class DataFileReader {
public:
    // Bytes the parser may read past the end of its input; input with less spare capacity
    // is copied once.
    static constexpr qsizetype padding = 64;

    // The model, or nothing when the bytes are not a valid data file; items without a date
    // were added `now`.
    static std::optional<ShelfModel> read(const QByteArray& bytes, Date now);
};
