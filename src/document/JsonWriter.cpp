/*
 * Builds a JSON document in one byte array, written through raw pointers. Each write claims room
 * for its worst case, fills it and reports where it stopped. Whether a comma is due is remembered
 * from one write to the next and settled at the following claim, so no write needs to know what
 * comes after it. Nesting is not checked: the caller balances openings and closings and puts a key
 * before each value of an object.
 */
#include "JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {
// Longest output of one UTF-16 unit: a \uXXXX escape.
constexpr qsizetype maxBytesPerUnit = 6;
// Units escaped per block; each block reserves its worst case once and then writes
// through a pointer, which keeps large documents fast without a huge reservation.
constexpr qsizetype blockUnits = 4096;

// Which ASCII units go into a string as themselves.
constexpr std::array<bool, 0x80> plainAscii = [] {
    std::array<bool, 0x80> plain {};
    // 0x7F counts as plain, since JSON demands escapes only below 0x20.
    for (char16_t c = 0x20; c < 0x80; ++c)
        plain[c] = c != u'"' && c != u'\\' && c != u'/';
    return plain;
}();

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

QByteArray JsonWriter::take()
{
    // The array is usually larger than the document, so the spare room is cut off before it is
    // handed over.
    bytes.truncate(length);
    length = 0;
    return std::move(bytes);
}

void JsonWriter::reserve(qsizetype size)
{
    // Changes the size and not just the capacity, because writes go through pointers into bytes
    // that must already exist.
    if (bytes.size() < size)
        bytes.resize(size);
}

char* JsonWriter::claim(qsizetype count)
{
    // One byte more than asked, for a comma that may be due. Doubling keeps reallocations rare: at
    // length 95 with 10 bytes asked and 100 held, 106 are needed and the array grows to 200.
    const qsizetype needed = length + 1 + count;
    if (bytes.size() < needed)
        bytes.resize(std::max(needed, 2 * bytes.size()));
    // `length` stays as it is until wrote() runs, so each claim needs its wrote(), or the bytes
    // and the comma are lost.
    char* out = bytes.data() + length;
    if (needsComma)
        *out++ = ',';
    return out;
}

void JsonWriter::wrote(const char* end, bool value)
{
    // `end` must come from the latest claim, since growing the array can move it.
    length = end - bytes.constData();
    needsComma = value;
}

void JsonWriter::open(char bracket)
{
    char* out = claim(1);
    *out++ = bracket;
    wrote(out, false);
}

void JsonWriter::close(char bracket)
{
    // No comma belongs before a closing bracket; with the flag of the last value still set, [1]
    // would come out as [1,].
    needsComma = false;
    char* out = claim(1);
    *out++ = bracket;
    wrote(out, true);
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(const char* name)
{
    const qsizetype size = qsizetype(qstrlen(name));
    // Two quotes and the colon make the 3. The name is copied without escaping, so it must hold no
    // quote, backslash or control character.
    char* out = claim(size + 3);
    *out++ = '"';
    out = std::copy_n(name, size, out);
    *out++ = '"';
    *out++ = ':';
    wrote(out, false);
}

void JsonWriter::string(QStringView text)
{
    quoted(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

void JsonWriter::string(QLatin1StringView text)
{
    // Unsigned units keep Latin-1 above 0x7F positive: é arrives as 0xE9 and leaves as the UTF-8
    // bytes C3 A9.
    quoted(reinterpret_cast<const uchar*>(text.data()), text.size());
}

template <typename Unit>
void JsonWriter::quoted(const Unit* data, qsizetype size)
{
    // Each block's room is its worst case, one unit more for a surrogate pair that
    // straddles its end, and the closing quote.
    const auto room = [&](qsizetype from) { return maxBytesPerUnit * (std::min(size - from, blockUnits) + 1) + 1; };
    qsizetype i = 0;
    char* out = claim(1 + room(0));
    *out++ = '"';
    for (;;) {
        const qsizetype blockEnd = std::min(size, i + blockUnits);
        for (; i < blockEnd; ++i) {
            const char16_t c = data[i];
            if (c < 0x80 && plainAscii[c]) {
                *out++ = char(c);
            } else if (c < 0x80) {
                out = writeAscii(out, c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                // Takes the low half as well, which can carry `i` one past the block's end. The
                // pair D83D DE00 is U+1F600 and gives F0 9F 98 80.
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
        // Tested after the block rather than before it, so an empty text still gets both quotes.
        if (i >= size)
            break;
        // Counts the block as written with no comma due, so the string simply goes on. The claim
        // can move the array, hence the new pointer.
        wrote(out, false);
        out = claim(room(i));
    }
    *out++ = '"';
    wrote(out, true);
}

void JsonWriter::number(double value)
{
    // Enough for 17 significant digits with sign, point and exponent, because the fixed form is
    // used only in a limited range.
    char* out = claim(64);
    // JSON has no form for NaN or infinity. A 0 keeps the bytes well formed, and ok() tells the
    // caller that the value was lost.
    if (!std::isfinite(value)) {
        valid = false;
        *out++ = '0';
        wrote(out, true);
        return;
    }
    // Shortest round-trip digits; plain decimals for the usual range, as dates are.
    const double magnitude = std::fabs(value);
    // 12.5 stays 12.5 and 0.00001 is still written out, while 1e16 becomes 1e+16.
    const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    const auto result = std::to_chars(out, out + 64, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
    wrote(result.ptr, true);
}

void JsonWriter::integer(qint64 value)
{
    // The longest value, the lowest qint64, takes 20 characters with its sign.
    char* out = claim(24);
    wrote(std::to_chars(out, out + 24, value).ptr, true);
}

void JsonWriter::boolean(bool value)
{
    const char* text = value ? "true" : "false";
    const qsizetype size = qsizetype(qstrlen(text));
    wrote(std::copy_n(text, size, claim(size)), true);
}

void JsonWriter::encoded(QByteArrayView value)
{
    // Copied unchecked: a malformed value would spoil the whole document.
    wrote(std::copy_n(value.data(), value.size(), claim(value.size())), true);
}

void JsonWriter::separate()
{
    // Claims no bytes of its own, but the claim writes a due comma, and clearing the flag stops
    // the next value from adding a second one.
    wrote(claim(0), false);
}

QByteArray JsonWriter::bytesFrom(qsizetype from) const
{
    // A deep copy, so later writes do not touch it. `from` must lie between 0 and size().
    return QByteArray(bytes.constData() + from, length - from);
}
