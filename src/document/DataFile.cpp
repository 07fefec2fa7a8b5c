/*
 * Writes shelves and items as the data file's JSON, and leaves reading to DataFileReader. The
 * write helpers nest from shelf to item and append to one JsonWriter. They report no errors
 * themselves: the public functions ask the writer's `ok()` at the end and give out no bytes when
 * it says no.
 */
#include "DataFile.h"

#include "DataFileReader.h"
#include "JsonWriter.h"

namespace {
// The file's uppercase form. QUuid writes lowercase hexadecimal digits and hyphens only,
// so lowering "a" to "f" by 32 in place serves; without a branch, as the digits are random.
QByteArray uuidBytes(const QUuid& id)
{
    QByteArray text = id.toByteArray(QUuid::WithoutBraces);
    // For 'a' (97) the comparison gives 1, shifted to 32, leaving 65, 'A'. For '7' (55) or '-'
    // (45) it gives 0 and the character stays.
    for (char& c : text)
        c = char(c - (int(c >= 'a') << 5));
    return text;
}

void writeUuid(JsonWriter& json, const QUuid& id)
{
    json.string(QLatin1StringView(uuidBytes(id)));
}

void writeItem(JsonWriter& json, const ShelfItem& item)
{
    json.beginObject();
    json.key("id");
    writeUuid(json, item.id);
    json.key("kind");
    json.string(textValue(item.kind));
    json.key("name");
    json.string(item.name);
    // An absent optional leaves its key out; the reader takes a missing key as no value.
    if (item.bookmark) {
        json.key("bookmark");
        json.string(QLatin1StringView(item.bookmark->toBase64()));
    }
    json.key("path");
    json.string(item.path);
    json.key("text");
    json.string(item.text);
    json.key("added");
    json.number(item.added.seconds());
    if (item.original) {
        json.key("original");
        json.beginObject();
        json.key("name");
        json.string(item.original->name);
        if (item.original->size) {
            json.key("size");
            json.integer(*item.original->size);
        }
        if (item.original->modified) {
            json.key("modified");
            json.number(item.original->modified->seconds());
        }
        json.endObject();
    }
    json.endObject();
}

// An item that failed to encode is never kept, so a later write fails on it again.
void writeItem(JsonWriter& json, const ShelfItem& item, EncodedItems* encoded)
{
    if (!encoded) {
        writeItem(json, item);
        return;
    }
    if (const QByteArray* bytes = encoded->find(item)) {
        json.encoded(*bytes);
        return;
    }
    // Comes before `start` is taken, so that what it writes stays out of the kept bytes and they
    // can be reused at another place in a list.
    json.separate();
    const qsizetype start = json.size();
    writeItem(json, item);
    if (json.ok())
        encoded->insert(item, json.bytesFrom(start));
}

void writeShelf(JsonWriter& json, const Shelf& shelf, EncodedItems* encoded)
{
    json.beginObject();
    json.key("id");
    writeUuid(json, shelf.id);
    json.key("name");
    json.string(shelf.name);
    json.key("items");
    json.beginArray();
    for (const ShelfItem& item : shelf.items)
        writeItem(json, item, encoded);
    json.endArray();
    json.key("pinned");
    json.boolean(shelf.pinned);
    json.endObject();
}
}

// The time passed in becomes the added date of items that have none, so all such items of one read
// share it.
std::optional<ShelfModel> DataFile::read(const QByteArray& bytes)
{
    return DataFileReader::read(bytes, Date::now());
}

std::optional<QByteArray> DataFile::write(const ShelfModel& model, EncodedItems* encoded)
{
    JsonWriter json;
    json.beginObject();
    json.key("shelves");
    json.beginArray();
    for (const Shelf& shelf : model.shelves)
        writeShelf(json, shelf, encoded);
    json.endArray();
    if (model.currentID) {
        json.key("currentID");
        writeUuid(json, *model.currentID);
    }
    json.endObject();
    // Must follow the last shelf, or items not yet written would still count as unused. It runs
    // even when the write has failed.
    if (encoded)
        encoded->dropUnused();
    if (!json.ok())
        return std::nullopt;
    return json.take();
}

std::optional<QByteArray> DataFile::writeItems(const QList<ShelfItem>& items)
{
    JsonWriter json;
    json.beginArray();
    for (const ShelfItem& item : items)
        writeItem(json, item);
    json.endArray();
    if (!json.ok())
        return std::nullopt;
    return json.take();
}

std::optional<QUuid> DataFile::readUuid(const QString& text)
{
    // Checked by hand because `QUuid::fromString` also takes other forms, such as one in braces.
    // Groups of 8, 4, 4 and 4 digits put the hyphens at 8, 13, 18 and 23, and the last 12 digits
    // end the text at 36.
    if (text.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString DataFile::uuidText(const QUuid& id)
{
    return QString::fromLatin1(uuidBytes(id));
}
