#include "DataFile.h"

#include "JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {
// Reads one object of the file; any wrong type or value marks the whole read as failed.
class Reader {
public:
    explicit Reader(Date now) : now(now) {}

    std::optional<ShelfModel> model(const QJsonObject& object)
    {
        ShelfModel model;
        model.shelves.clear();
        const QJsonValue shelves = object.value(QLatin1String("shelves"));
        if (isMissing(shelves)) {
            model.ensureOne();
        } else if (shelves.isArray()) {
            for (const QJsonValue& value : shelves.toArray()) {
                if (!value.isObject())
                    return std::nullopt;
                model.shelves.append(shelf(value.toObject()));
                if (failed)
                    return std::nullopt;
            }
            model.ensureOne();
        } else {
            return std::nullopt;
        }
        model.currentID = optionalUuid(object.value(QLatin1String("currentID")));
        if (failed)
            return std::nullopt;
        return model;
    }

private:
    static bool isMissing(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

    Shelf shelf(const QJsonObject& object)
    {
        Shelf shelf;
        if (auto id = optionalUuid(object.value(QLatin1String("id"))))
            shelf.id = *id;
        shelf.name = string(object.value(QLatin1String("name")), QStringLiteral("Shelf"));
        const QJsonValue items = object.value(QLatin1String("items"));
        if (items.isArray()) {
            for (const QJsonValue& value : items.toArray()) {
                if (!value.isObject()) {
                    failed = true;
                    break;
                }
                shelf.items.append(item(value.toObject()));
            }
        } else if (!isMissing(items)) {
            failed = true;
        }
        const QJsonValue pinned = object.value(QLatin1String("pinned"));
        if (pinned.isBool())
            shelf.pinned = pinned.toBool();
        else if (!isMissing(pinned))
            failed = true;
        return shelf;
    }

    ShelfItem item(const QJsonObject& object)
    {
        ShelfItem item;
        const std::optional<QUuid> id = optionalUuid(object.value(QLatin1String("id")));
        item.id = id ? *id : QUuid::createUuid();
        const QJsonValue kind = object.value(QLatin1String("kind"));
        if (kind.isString()) {
            if (auto known = itemKindFromText(kind.toString()))
                item.kind = *known;
            else
                failed = true;
        } else if (!isMissing(kind)) {
            failed = true;
        }
        item.name = string(object.value(QLatin1String("name")), {});
        item.bookmark = bytes(object.value(QLatin1String("bookmark")));
        item.path = string(object.value(QLatin1String("path")), {});
        item.text = string(object.value(QLatin1String("text")), {});
        item.added = date(object.value(QLatin1String("added"))).value_or(now);
        item.original = original(object.value(QLatin1String("original")));
        return item;
    }

    // Unlike everything else, an original that cannot be read is only dropped.
    static std::optional<ShelfItem::Original> original(const QJsonValue& value)
    {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        Reader inner(Date {});
        ShelfItem::Original original;
        original.name = inner.string(object.value(QLatin1String("name")), {});
        original.size = inner.integer(object.value(QLatin1String("size")));
        original.modified = inner.date(object.value(QLatin1String("modified")));
        if (inner.failed)
            return std::nullopt;
        return original;
    }

    QString string(const QJsonValue& value, const QString& fallback)
    {
        if (value.isString())
            return value.toString();
        if (!isMissing(value))
            failed = true;
        return fallback;
    }

    std::optional<QUuid> optionalUuid(const QJsonValue& value)
    {
        if (isMissing(value))
            return std::nullopt;
        std::optional<QUuid> id = value.isString() ? DataFile::readUuid(value.toString()) : std::nullopt;
        if (!id)
            failed = true;
        return id;
    }

    std::optional<Date> date(const QJsonValue& value)
    {
        if (isMissing(value))
            return std::nullopt;
        if (!value.isDouble() || !std::isfinite(value.toDouble())) {
            failed = true;
            return std::nullopt;
        }
        return Date(value.toDouble());
    }

    std::optional<qint64> integer(const QJsonValue& value)
    {
        if (isMissing(value))
            return std::nullopt;
        if (value.isDouble()) {
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                return number.toLongLong();
            const double d = value.toDouble();
            // Integral values written with a fraction or exponent still fit when in range.
            if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return qint64(d);
        }
        failed = true;
        return std::nullopt;
    }

    std::optional<QByteArray> bytes(const QJsonValue& value)
    {
        if (isMissing(value))
            return std::nullopt;
        if (value.isString()) {
            const QByteArray text = value.toString().toLatin1();
            if (text.size() % 4 == 0) {
                auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
                if (decoded)
                    return *decoded;
            }
        }
        failed = true;
        return std::nullopt;
    }

    Date now;
    bool failed = false;
};

// The file's uppercase form. QUuid writes lowercase hexadecimal digits and hyphens only,
// so lowering "a" to "f" by 32 in place serves; without a branch, as the digits are random.
QByteArray uuidBytes(const QUuid& id)
{
    QByteArray text = id.toByteArray(QUuid::WithoutBraces);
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

std::optional<ShelfModel> DataFile::read(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return Reader(Date::now()).model(document.object());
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
