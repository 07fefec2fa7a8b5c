#include "JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// Longest output of one UTF-16 unit: a \uXXXX escape.
constexpr qsizetype maxBytesPerUnit = 6;
// Units escaped per block; each block reserves its worst case once and then writes
// through a pointer, which keeps large documents fast without a huge reservation.
constexpr qsizetype blockUnits = 4096;

char* writeEscaped(char* out, char32_t c)
{
    static const char hex[] = "0123456789abcdef";
    const char escape[] = { '\\', 'u', hex[(c >> 12) & 15], hex[(c >> 8) & 15], hex[(c >> 4) & 15], hex[c & 15] };
    return std::copy(std::begin(escape), std::end(escape), out);
}

char* writeAscii(char* out, char16_t c)
{
    switch (c) {
    case u'"': *out++ = '\\'; *out++ = '"'; return out;
    case u'\\': *out++ = '\\'; *out++ = '\\'; return out;
    case u'/': *out++ = '\\'; *out++ = '/'; return out;
    case u'\b': *out++ = '\\'; *out++ = 'b'; return out;
    case u'\f': *out++ = '\\'; *out++ = 'f'; return out;
    case u'\n': *out++ = '\\'; *out++ = 'n'; return out;
    case u'\r': *out++ = '\\'; *out++ = 'r'; return out;
    case u'\t': *out++ = '\\'; *out++ = 't'; return out;
    default:
        if (c < 0x20)
            return writeEscaped(out, c);
        *out++ = char(c);
        return out;
    }
}
}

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
    const qsizetype length = qsizetype(qstrlen(name));
    const qsizetype used = bytes.size();
    bytes.resize(used + length + 3);
    char* out = std::copy_n(name, length, bytes.data() + used + 1);
    bytes[used] = '"';
    out[0] = '"';
    out[1] = ':';
    needsComma = false;
}

void JsonWriter::string(const QString& text)
{
    separate();
    bytes.append('"');
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype blockEnd = std::min(size, i + blockUnits);
        const qsizetype used = bytes.size();
        // One unit more than the block: a surrogate pair may straddle its end.
        bytes.resize(used + maxBytesPerUnit * (blockEnd - i + 1));
        char* out = bytes.data() + used;
        for (; i < blockEnd; ++i) {
            const char16_t c = data[i];
            if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\' && c != u'/') {
                *out++ = char(c);
            } else if (c < 0x80) {
                out = writeAscii(out, c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                const char32_t u = QChar::surrogateToUcs4(c, data[++i]);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                // A lone surrogate has no UTF-8 form; the escape keeps it exactly.
                out = writeEscaped(out, c);
            } else {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        bytes.resize(out - bytes.constData());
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
