/*
 * Converts file names between bytes and text without loss. decode() copies runs of valid UTF-8 and
 * turns each other byte into a lone low surrogate; encode() reverses both steps, and localPath()
 * sends a URL's unescaped bytes through decode().
 */
#include "NativePath.h"

namespace {
constexpr char16_t escapeBase = 0xDC00;

// A low surrogate that follows a high one is half of a real character, not an escape.
bool isEscapedByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // Bytes below 0x80 are valid UTF-8 by themselves, so escapes run from U+DC80 to U+DCFF.
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF && !(i > 0 && text[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when there is none.
qsizetype validSequence(const char* bytes, qsizetype size)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    // The bounds test comes first, so a sequence cut off at the end of the name is invalid and
    // nothing past it is read.
    const auto continuation = [&](qsizetype i) { return i < size && (byte(i) & 0xC0) == 0x80; };
    const uchar lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // Overlong forms and the surrogates themselves are not valid UTF-8.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}
}

QString NativePath::decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const qsizetype length = validSequence(data + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(data + start, i - start);
        // The byte 0xE9 alone becomes U+DCE9, from which encode() subtracts the base to get 0xE9
        // back.
        text += QChar(char16_t(escapeBase + uchar(data[i])));
        // Only one byte is skipped, so valid text right after a bad byte is kept: 0xC3 followed by
        // "A" gives U+DCC3 and "A".
        start = ++i;
    }
    text += QString::fromUtf8(data + start, size - start);
    return text;
}

QByteArray NativePath::encode(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapedByte(path, i))
            continue;
        bytes += QStringView(path).mid(start, i - start).toUtf8();
        bytes += char(path[i].unicode() - escapeBase);
        start = i + 1;
    }
    bytes += QStringView(path).mid(start).toUtf8();
    return bytes;
}

QString NativePath::localPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The fully encoded path is plain ASCII, so Latin-1 loses nothing; "%E9" then becomes the byte
    // 0xE9 and decodes to U+DCE9.
    const QByteArray escaped = url.path(QUrl::FullyEncoded).toLatin1();
    return decode(QByteArray::fromPercentEncoding(escaped));
}
