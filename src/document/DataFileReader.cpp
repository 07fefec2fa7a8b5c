#include "DataFileReader.h"

#include "DataFile.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
using namespace simdjson;

static_assert(DataFileReader::padding >= SIMDJSON_PADDING);

// Qt's reader refuses containers nested deeper than this, the outer object being the first.
constexpr int nestingLimit = 1024;

// One value as the rules see it: scalars decoded, containers only told apart.
struct Value {
    enum Type { Missing, String, Number, Boolean, Array, Object };
    Type type = Missing;
    QString text;
    double number = 0;
    // The number as an integer, when it is one within 64 bits.
    std::optional<qint64> integer;
    bool boolean = false;
};

std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool addHexDigit(char digit, char16_t& result)
{
    result = char16_t(result << 4);
    if (isDigit(digit))
        result |= char16_t(digit - '0');
    else if (digit >= 'a' && digit <= 'f')
        result |= char16_t(digit - 'a' + 10);
    else if (digit >= 'A' && digit <= 'F')
        result |= char16_t(digit - 'A' + 10);
    else
        return false;
    return true;
}

// The unit an escape stands for; `at` is past the backslash and moves past the escape.
// Each \u escape is one UTF-16 unit, so lone surrogates read back as they were written;
// an unknown escape of an ASCII letter stands for the letter, as Qt's reader has it.
std::optional<char16_t> escape(std::string_view text, size_t& at)
{
    if (at >= text.size())
        return std::nullopt;
    const char c = text[at++];
    switch (c) {
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    case 'u': {
        if (text.size() - at < 4)
            return std::nullopt;
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i)
            if (!addHexDigit(text[at++], unit))
                return std::nullopt;
        return unit;
    }
    default:
        // A multi-byte character after a backslash leaves its continuation bytes unpaired.
        if (uchar(c) >= 0x80)
            return std::nullopt;
        return char16_t(c);
    }
}

// Hands each run of plain bytes of a string's content to `plain` and the unit each escape
// stands for to `unit`; false when an escape is invalid or `unit` refuses it.
template <typename Plain, typename Unit>
bool forEachPiece(std::string_view content, Plain plain, Unit unit)
{
    size_t at = 0;
    for (;;) {
        const char* next = static_cast<const char*>(std::memchr(content.data() + at, '\\', content.size() - at));
        const size_t plainEnd = next ? size_t(next - content.data()) : content.size();
        plain(content.substr(at, plainEnd - at));
        if (!next)
            return true;
        at = plainEnd + 1;
        const std::optional<char16_t> escaped = escape(content, at);
        if (!escaped || !unit(*escaped))
            return false;
    }
}

// The text between a string's quotes. The whole input is valid UTF-8 by now.
std::optional<QString> decoded(std::string_view content)
{
    const auto utf8 = [](std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); };
    if (!std::memchr(content.data(), '\\', content.size()))
        return utf8(content);
    // Escapes of ASCII characters (a path's "\/", a line break) are resolved in the bytes, which
    // one conversion then decodes.
    std::string bytes;
    bytes.reserve(content.size());
    if (forEachPiece(content, [&](std::string_view run) { bytes += run; },
            [&](char16_t unit) {
                if (unit >= 0x80)
                    return false;
                bytes += char(unit);
                return true;
            }))
        return utf8(bytes);
    // Other \u escapes are put in as UTF-16 units, so lone surrogates read back as written.
    QString text;
    text.reserve(qsizetype(content.size()));
    if (forEachPiece(content, [&](std::string_view run) { text += utf8(run); },
            [&](char16_t unit) { text += QChar(unit); return true; }))
        return text;
    return std::nullopt;
}

// Qt's number grammar, looser than JSON's (".5" and "1." pass), and its values: integral
// values within 64 bits are integers (so -0 reads as 0), and values out of a double's range
// are refused, those that underflow to zero included.
std::optional<Value> number(std::string_view token)
{
    size_t i = 0;
    const size_t n = token.size();
    bool isInt = true;
    if (i < n && token[i] == '-')
        ++i;
    if (i < n && token[i] == '0') {
        ++i;
    } else {
        while (i < n && isDigit(token[i]))
            ++i;
    }
    if (i < n && token[i] == '.') {
        ++i;
        for (; i < n && isDigit(token[i]); ++i)
            isInt = isInt && token[i] == '0';
    }
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        isInt = false;
        ++i;
        if (i < n && (token[i] == '-' || token[i] == '+'))
            ++i;
        while (i < n && isDigit(token[i]))
            ++i;
    }
    if (i != n)
        return std::nullopt;
    Value value;
    value.type = Value::Number;
    if (isInt) {
        qint64 integer = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + n, integer);
        if (error == std::errc() && end == token.data() + n) {
            value.integer = integer;
            value.number = double(integer);
            return value;
        }
    }
    double d = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + n, d);
    if (error != std::errc() || end != token.data() + n || d == 0) {
        // The rare forms (a leading dot, zero, underflow) go through Qt's own conversion.
        bool ok = false;
        d = QByteArray::fromRawData(token.data(), qsizetype(n)).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d)) {
        value.integer = qint64(d);
        d = double(*value.integer);
    }
    value.number = d;
    return value;
}

bool isMissing(Value::Type type)
{
    return type == Value::Missing;
}

bool isMissing(const Value& value)
{
    return isMissing(value.type);
}

// The file's rules on decoded values; any wrong type or value marks the read as failed.
class Rules {
public:
    QString string(const Value& value, const QString& fallback)
    {
        if (value.type == Value::String)
            return value.text;
        if (!isMissing(value))
            failed = true;
        return fallback;
    }

    std::optional<QUuid> optionalUuid(const Value& value)
    {
        if (isMissing(value))
            return std::nullopt;
        std::optional<QUuid> id = value.type == Value::String ? DataFile::readUuid(value.text) : std::nullopt;
        if (!id)
            failed = true;
        return id;
    }

    std::optional<Date> date(const Value& value)
    {
        if (isMissing(value))
            return std::nullopt;
        if (value.type != Value::Number) {
            failed = true;
            return std::nullopt;
        }
        return Date(value.number);
    }

    std::optional<qint64> integer(const Value& value)
    {
        if (isMissing(value))
            return std::nullopt;
        if (value.type != Value::Number || !value.integer) {
            failed = true;
            return std::nullopt;
        }
        return value.integer;
    }

    std::optional<QByteArray> bytes(const Value& value)
    {
        if (isMissing(value))
            return std::nullopt;
        if (value.type == Value::String) {
            const QByteArray text = value.text.toLatin1();
            if (text.size() % 4 == 0) {
                auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
                if (decoded)
                    return *decoded;
            }
        }
        failed = true;
        return std::nullopt;
    }

    bool failed = false;
};

// A list read under a key, with whether anything in it broke the rules. A key given twice
// keeps only its last value, so a broken earlier list does not count.
template <typename Entry>
struct ListSlot {
    Value::Type type = Value::Missing;
    QList<Entry> entries;
    bool failed = false;
};

// Walks the document once, decoding what the model holds and checking the rest as Qt's
// reader would; `broken` marks input that reader refuses.
class Decoder {
public:
    explicit Decoder(Date now) : now(now) {}

    std::optional<ShelfModel> model(ondemand::document& document)
    {
        ondemand::object top;
        if (document.get_object().get(top))
            return std::nullopt;
        ListSlot<Shelf> shelves;
        Value currentID;
        fields(top, 1, [&](std::string_view key, ondemand::value& value) {
            if (key == "shelves")
                shelves = list<Shelf>(value, 2, [this](ondemand::value& v, bool& failed) { return shelf(v, failed); });
            else if (key == "currentID")
                currentID = read(value, 2);
            else
                read(value, 2);
        });
        if (broken || !atEnd(document) || shelves.failed)
            return std::nullopt;
        ShelfModel model;
        model.shelves.clear();
        if (shelves.type == Value::Array)
            model.shelves = std::move(shelves.entries);
        else if (!isMissing(shelves.type))
            return std::nullopt;
        model.ensureOne();
        Rules rules;
        model.currentID = rules.optionalUuid(currentID);
        if (rules.failed)
            return std::nullopt;
        return model;
    }

private:
    // Nothing but spaces follows the outer object.
    static bool atEnd(ondemand::document& document)
    {
        const char* location = nullptr;
        return document.current_location().get(location) == OUT_OF_BOUNDS;
    }

    // Calls `handle` with each field's plain key; keys that only escapes could match are
    // given decoded, the rest as the empty string.
    template <typename Handle>
    void fields(ondemand::object& object, int level, Handle handle)
    {
        if (level > nestingLimit) {
            broken = true;
            return;
        }
        for (auto entry : object) {
            ondemand::field field;
            if (std::move(entry).get(field)) {
                broken = true;
                return;
            }
            std::string key;
            const std::string_view plain = keyName(field.key(), key);
            if (broken)
                return;
            handle(plain, field.value());
            if (broken)
                return;
        }
    }

    std::string_view keyName(ondemand::raw_json_string raw, std::string& storage)
    {
        const char* start = raw.raw();
        const char* end = start;
        bool escaped = false;
        for (; *end != '"'; ++end)
            if (*end == '\\') {
                escaped = true;
                ++end;
            }
        const std::string_view content(start, size_t(end - start));
        if (!escaped)
            return content;
        const std::optional<QString> text = decoded(content);
        if (!text) {
            broken = true;
            return {};
        }
        for (QChar c : *text)
            if (c.unicode() >= 0x80)
                return {};
        storage = text->toStdString();
        return storage;
    }

    template <typename Handle>
    void elements(ondemand::value& value, int level, Handle handle)
    {
        ondemand::array array;
        if (level > nestingLimit || value.get_array().get(array)) {
            broken = true;
            return;
        }
        for (auto entry : array) {
            ondemand::value element;
            if (std::move(entry).get(element)) {
                broken = true;
                return;
            }
            handle(element);
            if (broken)
                return;
        }
    }

    std::string_view token(ondemand::value& value)
    {
        const std::string_view whole = value.raw_json_token();
        const std::string_view raw = trimmed(whole);
        // The parser skips a scalar it was not asked to consume up to the next bracket, so
        // what follows one is checked here: anything but a separator or a closing bracket
        // is not JSON. The input's padding makes the byte after the last token readable.
        const bool scalar = !raw.empty() && raw.front() != '{' && raw.front() != '[';
        const char next = whole.data()[whole.size()];
        if (raw.empty() || (scalar && next != ',' && next != '}' && next != ']'))
            broken = true;
        return raw;
    }

    // Any value, checked through and through; containers are walked and left out.
    Value read(ondemand::value& value, int level)
    {
        Value result;
        const std::string_view raw = token(value);
        if (broken)
            return result;
        switch (raw.front()) {
        case '"': {
            std::optional<QString> text;
            if (raw.size() >= 2 && raw.back() == '"')
                text = decoded(raw.substr(1, raw.size() - 2));
            if (!text) {
                broken = true;
                return result;
            }
            result.type = Value::String;
            result.text = std::move(*text);
            return result;
        }
        case '{': {
            ondemand::object object;
            if (value.get_object().get(object)) {
                broken = true;
                return result;
            }
            fields(object, level, [&](std::string_view, ondemand::value& inner) { read(inner, level + 1); });
            result.type = Value::Object;
            return result;
        }
        case '[':
            elements(value, level, [&](ondemand::value& inner) { read(inner, level + 1); });
            result.type = Value::Array;
            return result;
        default:
            break;
        }
        if (raw == "null")
            return result;
        if (raw == "true" || raw == "false") {
            result.type = Value::Boolean;
            result.boolean = raw == "true";
            return result;
        }
        if (std::optional<Value> parsed = number(raw))
            return *parsed;
        broken = true;
        return result;
    }

    // A list under a key: an array of objects, each made into an entry by `entry`;
    // any other value is only checked and typed.
    template <typename Entry, typename MakeEntry>
    ListSlot<Entry> list(ondemand::value& value, int level, MakeEntry makeEntry)
    {
        ListSlot<Entry> slot;
        const std::string_view raw = token(value);
        if (broken)
            return slot;
        if (raw.front() != '[') {
            slot.type = read(value, level).type;
            return slot;
        }
        slot.type = Value::Array;
        elements(value, level, [&](ondemand::value& element) {
            const std::string_view first = token(element);
            if (broken)
                return;
            if (first.front() != '{') {
                read(element, level + 1);
                slot.failed = true;
                return;
            }
            slot.entries.append(makeEntry(element, slot.failed));
        });
        return slot;
    }

    ondemand::object object(ondemand::value& value)
    {
        ondemand::object result;
        if (value.get_object().get(result))
            broken = true;
        return result;
    }

    Shelf shelf(ondemand::value& value, bool& failed)
    {
        constexpr int level = 3;
        Value id, name, pinned;
        ListSlot<ShelfItem> items;
        ondemand::object fieldsOf = object(value);
        if (broken)
            return {};
        fields(fieldsOf, level, [&](std::string_view key, ondemand::value& inner) {
            if (key == "id")
                id = read(inner, level + 1);
            else if (key == "name")
                name = read(inner, level + 1);
            else if (key == "items")
                items = list<ShelfItem>(inner, level + 1, [this](ondemand::value& v, bool& itemFailed) { return item(v, itemFailed); });
            else if (key == "pinned")
                pinned = read(inner, level + 1);
            else
                read(inner, level + 1);
        });
        Rules rules;
        Shelf shelf;
        if (auto known = rules.optionalUuid(id))
            shelf.id = *known;
        shelf.name = rules.string(name, QStringLiteral("Shelf"));
        if (items.type == Value::Array)
            shelf.items = std::move(items.entries);
        else if (!isMissing(items.type))
            rules.failed = true;
        if (pinned.type == Value::Boolean)
            shelf.pinned = pinned.boolean;
        else if (!isMissing(pinned))
            rules.failed = true;
        failed = failed || rules.failed || items.failed;
        return shelf;
    }

    ShelfItem item(ondemand::value& value, bool& failed)
    {
        constexpr int level = 5;
        Value id, kind, name, bookmark, path, text, added;
        std::optional<ShelfItem::Original> original;
        ondemand::object fieldsOf = object(value);
        if (broken)
            return {};
        fields(fieldsOf, level, [&](std::string_view key, ondemand::value& inner) {
            if (key == "id")
                id = read(inner, level + 1);
            else if (key == "kind")
                kind = read(inner, level + 1);
            else if (key == "name")
                name = read(inner, level + 1);
            else if (key == "bookmark")
                bookmark = read(inner, level + 1);
            else if (key == "path")
                path = read(inner, level + 1);
            else if (key == "text")
                text = read(inner, level + 1);
            else if (key == "added")
                added = read(inner, level + 1);
            else if (key == "original")
                original = readOriginal(inner, level + 1);
            else
                read(inner, level + 1);
        });
        Rules rules;
        ShelfItem item;
        const std::optional<QUuid> known = rules.optionalUuid(id);
        item.id = known ? *known : QUuid::createUuid();
        if (kind.type == Value::String) {
            if (auto itemKind = itemKindFromText(kind.text))
                item.kind = *itemKind;
            else
                rules.failed = true;
        } else if (!isMissing(kind)) {
            rules.failed = true;
        }
        item.name = rules.string(name, {});
        item.bookmark = rules.bytes(bookmark);
        item.path = rules.string(path, {});
        item.text = rules.string(text, {});
        item.added = rules.date(added).value_or(now);
        item.original = std::move(original);
        failed = failed || rules.failed;
        return item;
    }

    // Unlike everything else, an original that cannot be read is only dropped.
    std::optional<ShelfItem::Original> readOriginal(ondemand::value& value, int level)
    {
        const std::string_view raw = token(value);
        if (broken)
            return std::nullopt;
        if (raw.front() != '{') {
            read(value, level);
            return std::nullopt;
        }
        Value name, size, modified;
        ondemand::object fieldsOf = object(value);
        if (broken)
            return std::nullopt;
        fields(fieldsOf, level, [&](std::string_view key, ondemand::value& inner) {
            if (key == "name")
                name = read(inner, level + 1);
            else if (key == "size")
                size = read(inner, level + 1);
            else if (key == "modified")
                modified = read(inner, level + 1);
            else
                read(inner, level + 1);
        });
        Rules rules;
        ShelfItem::Original original;
        original.name = rules.string(name, {});
        original.size = rules.integer(size);
        original.modified = rules.date(modified);
        if (rules.failed)
            return std::nullopt;
        return original;
    }

    Date now;
    bool broken = false;
};

// `input` with what Qt's reader takes in a string but simdjson refuses written as \u escapes
// of the same characters: control characters, and a byte of a multi-byte character right
// after a backslash, which Qt's reader reads as the character of that code.
padded_string withPlainEscapes(QByteArrayView input)
{
    static const char hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(size_t(input.size()));
    bool inString = false;
    bool afterBackslash = false;
    for (const char c : input) {
        const uchar byte = uchar(c);
        if (inString && (byte < 0x20 || (afterBackslash && byte >= 0x80))) {
            escaped += afterBackslash ? "u00" : "\\u00";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
            afterBackslash = false;
            continue;
        }
        escaped += c;
        if (afterBackslash)
            afterBackslash = false;
        else if (inString && c == '\\')
            afterBackslash = true;
        else if (c == '"')
            inString = !inString;
    }
    return padded_string(escaped);
}

// Qt's reader skips a byte order mark when anything follows it.
QByteArrayView withoutByteOrderMark(const QByteArray& bytes)
{
    if (bytes.size() > 3 && bytes.startsWith("\xEF\xBB\xBF"))
        return QByteArrayView(bytes).sliced(3);
    return bytes;
}
}

std::optional<ShelfModel> DataFileReader::read(const QByteArray& bytes, Date now)
{
    const QByteArrayView input = withoutByteOrderMark(bytes);
    const qsizetype room = const_cast<QByteArray&>(bytes).data_ptr().freeSpaceAtEnd();
    padded_string copy;
    padded_string_view view;
    if (room >= padding) {
        view = padded_string_view(input.data(), size_t(input.size()), size_t(input.size() + room));
    } else {
        copy = padded_string(input.data(), size_t(input.size()));
        view = copy;
    }
    ondemand::parser parser;
    ondemand::document document;
    error_code error = parser.iterate(view).get(document);
    if (error == UNESCAPED_CHARS || error == UTF8_ERROR) {
        copy = withPlainEscapes(input);
        error = parser.iterate(copy).get(document);
    }
    if (error)
        return std::nullopt;
    return Decoder(now).model(document);
}
