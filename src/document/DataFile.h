#pragma once

#include "DataFileReader.h"
#include "EncodedItems.h"
#include "ShelfModel.h"

#include <QByteArray>

#include <optional>

// The data file's JSON form of a ShelfModel.
class DataFile {
public:
    // Data files are read whole: a file over 64 MiB (some hundred thousand items) is taken
    // for damaged and never read.
    static constexpr qint64 sizeLimit = 64 * 1024 * 1024;

    // Spare capacity after the bytes that lets `read` decode them in place instead of a copy.
    static constexpr qsizetype readPadding = DataFileReader::padding;

    // The model in the file's bytes, or nothing when they are not a valid data file.
    static std::optional<ShelfModel> read(const QByteArray& bytes);
    // The exact bytes of the file, or nothing when a value cannot be written. With
    // `encoded`, items unchanged since its last write reuse their bytes from there.
    static std::optional<QByteArray> write(const ShelfModel& model, EncodedItems* encoded = nullptr);
    // A JSON array of items in the file's item form.
    static std::optional<QByteArray> writeItems(const QList<ShelfItem>& items);

    // The strict 8-4-4-4-12 form, in either case.
    static std::optional<QUuid> readUuid(const QString& text);
    static QString uuidText(const QUuid& id);
};
