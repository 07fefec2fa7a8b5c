#include "JsonWriter.h"

#include <charconv>
#include <cmath>

void JsonWriter::separate()
{
    if (needsComma)
        bytes.append(',');
}

void JsonWriter::beginObject()
{
    separate();
    bytes.append('{');
    needsComma = false;
}

void JsonWriter::endObject()
{
    bytes.append('}');
    needsComma = true;
}

void JsonWriter::beginArray()
{
    separate();
    bytes.append('[');
    needsComma = false;
}

void JsonWriter::endArray()
{
    bytes.append(']');
    needsComma = true;
}

void JsonWriter::key(const char* name)
{
    separate();
    bytes.append('"').append(name).append("\":");
    needsComma = false;
}

void JsonWriter::appendEscaped(char32_t c)
{
    static const char hex[] = "0123456789abcdef";
    const char escape[] = { '\\', 'u', hex[(c >> 12) & 15], hex[(c >> 8) & 15], hex[(c >> 4) & 15], hex[c & 15] };
    bytes.append(escape, sizeof escape);
}

void JsonWriter::string(const QString& text)
{
    separate();
    bytes.append('"');
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c < 0x80) {
            switch (c) {
            case u'"': bytes.append("\\\"", 2); break;
            case u'\\': bytes.append("\\\\", 2); break;
            case u'/': bytes.append("\\/", 2); break;
            case u'\b': bytes.append("\\b", 2); break;
            case u'\f': bytes.append("\\f", 2); break;
            case u'\n': bytes.append("\\n", 2); break;
            case u'\r': bytes.append("\\r", 2); break;
            case u'\t': bytes.append("\\t", 2); break;
            default:
                if (c < 0x20)
                    appendEscaped(c);
                else
                    bytes.append(char(c));
            }
        } else if (c < 0x800) {
            bytes.append(char(0xC0 | (c >> 6))).append(char(0x80 | (c & 0x3F)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            const char32_t u = QChar::surrogateToUcs4(c, data[++i]);
            const char utf8[] = { char(0xF0 | (u >> 18)), char(0x80 | ((u >> 12) & 0x3F)),
                char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F)) };
            bytes.append(utf8, 4);
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate has no UTF-8 form; the escape keeps it exactly.
            appendEscaped(c);
        } else {
            const char utf8[] = { char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F)) };
            bytes.append(utf8, 3);
        }
    }
    bytes.append('"');
    needsComma = true;
}

void JsonWriter::number(double value)
{
    separate();
    needsComma = true;
    if (!std::isfinite(value)) {
        valid = false;
        bytes.append('0');
        return;
    }
    // Shortest round-trip digits; plain decimals for the usual range, as dates are.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
        plain ? std::chars_format::fixed : std::chars_format::scientific);
    bytes.append(buffer, result.ptr - buffer);
}

void JsonWriter::integer(qint64 value)
{
    separate();
    needsComma = true;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    bytes.append(buffer, result.ptr - buffer);
}

void JsonWriter::boolean(bool value)
{
    separate();
    needsComma = true;
    bytes.append(value ? "true" : "false");
}
