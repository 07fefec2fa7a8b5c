/*
 * Turns the data of a drop into providers: one for each file URL if there are any, otherwise at
 * most one that covers all the formats it can name. Formats are translated to type identifiers up
 * front, and the format behind each identifier is remembered so that a load can find its bytes
 * again. Loads read the dropped data on the calling thread and hand copies to a worker, where the
 * completion runs.
 */
#include "DropProviders.h"

#include "PathText.h"
#include "Pasteboard.h"
#include "UniformType.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

namespace {
const QString octetStream = QStringLiteral("application/octet-stream");
const QString uriList = QStringLiteral("text/uri-list");
const QString mozUrl = QStringLiteral("text/x-moz-url");
const QString netscapeUrl = QStringLiteral("_NETSCAPE_URL");
const QString promisedName = QStringLiteral("application/x-moz-file-promise-dest-filename");
const QString utf8Text = QStringLiteral("public.utf8-plain-text");
const QString plainText = QStringLiteral("public.plain-text");
const QString fileUrl = QStringLiteral("public.file-url");

// X11 names for text and web addresses, which carry no "/".
const QStringList utf8Atoms = { QStringLiteral("UTF8_STRING") };
// These names are compared as they stand, before normalized() would lowercase them.
const QStringList textAtoms = { QStringLiteral("STRING"), QStringLiteral("TEXT"), QStringLiteral("COMPOUND_TEXT") };

const QStringList privatePrefixes = { QStringLiteral("application/x-qt-"), QStringLiteral("application/x-moz-"),
    QStringLiteral("text/_moz_"), QStringLiteral("chromium/"), QStringLiteral("x-special/") };

// "text/plain; charset=UTF-8" and "text/plain;charset=utf-8" are one format.
QString normalized(const QString& format)
{
    QString result = format.toLower();
    result.remove(u' ');
    return result;
}

QString charset(const QString& format)
{
    // Expects a normalized format, since it looks for lowercase letters; 8 is the length of
    // "charset=". From "text/plain;charset=utf-8;x=1" it takes "utf-8".
    const qsizetype at = format.indexOf(QLatin1String("charset="));
    return at < 0 ? QString() : format.mid(at + 8).section(u';', 0, 0);
}

bool isPrivate(const QString& format)
{
    // A name without a slash is no MIME type. The X11 names worth keeping are recognised before
    // this test is reached.
    if (!format.contains(u'/'))
        return true;
    for (const QString& prefix : privatePrefixes)
        if (format.startsWith(prefix))
            return true;
    return false;
}

QString textIdentifier(const QString& format)
{
    const QString set = charset(format);
    if (set.isEmpty())
        return plainText;
    if (set == QLatin1String("utf-8") || set == QLatin1String("utf8"))
        return utf8Text;
    if (set == QLatin1String("utf-16"))
        return QStringLiteral("public.utf16-external-plain-text");
    // Must come after the exact "utf-16", which this prefix would also match; it is meant for
    // names such as "utf-16le".
    if (set.startsWith(QLatin1String("utf-16")))
        return QStringLiteral("public.utf16-plain-text");
    // Other character sets share the general identifier; decodedText() goes back to the format for
    // the actual one.
    return plainText;
}

bool isText(const QString& format)
{
    return utf8Atoms.contains(format) || textAtoms.contains(format) || normalized(format).startsWith(QLatin1String("text/plain"));
}

QString decodedText(const QString& format, const QByteArray& bytes)
{
    // The X11 STRING type is Latin-1.
    if (format == QLatin1String("STRING"))
        return QString::fromLatin1(bytes);
    // UTF8_STRING and plain "text/plain" name no character set and are read as UTF-8.
    const QString set = charset(normalized(format));
    if (set.isEmpty() || set.startsWith(QLatin1String("utf-8")) || set == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(set.toLatin1().constData());
    // A character set the decoder does not know falls back to UTF-8, so the text is still
    // delivered, perhaps with replacement characters.
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

// Text in the browsers' own formats: UTF-16, with or without a byte order mark, from some;
// UTF-8 from others. A UTF-16 text without a mark is little-endian unless it starts with a
// zero byte.
QString browserText(const QByteArray& bytes)
{
    const bool marked = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    QString text;
    // A zero byte is the sign of UTF-16 without a mark, since UTF-8 text has none in practice: "A"
    // is 41 00 in little-endian and 00 41 in big-endian order.
    if (marked || bytes.contains('\0')) {
        const auto encoding = marked ? QStringDecoder::Utf16
            : bytes.startsWith('\0') ? QStringDecoder::Utf16BE
                                     : QStringDecoder::Utf16LE;
        text = QStringDecoder(encoding).decode(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    // A closing zero character is not white space, so trimming would leave it at the end of a name
    // or address.
    text.remove(QChar(0));
    return text;
}

// The first line of a URL format.
QString firstLine(const QByteArray& bytes)
{
    // The browsers' URL formats put the page title on a second line, which must not end up in the
    // address.
    return browserText(bytes).section(u'\n', 0, 0).trimmed();
}

QList<QUrl> urlsIn(const QString& format, const QByteArray& bytes)
{
    if (format != uriList)
        return { QUrl(firstLine(bytes), QUrl::TolerantMode) };
    QList<QUrl> urls;
    // Lines of a URI list end in CR LF; splitting at LF leaves a CR that trimmed() removes. Lines
    // starting with "#" are comments.
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
            urls.append(QUrl::fromEncoded(trimmed, QUrl::TolerantMode));
    }
    return urls;
}

// The first web address the drop carries in any of the URL formats.
std::optional<QUrl> webAddress(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format != uriList && format != mozUrl && format != netscapeUrl)
            continue;
        // Formats are tried in the order the drop lists them. Local files are passed over, as they
        // are no web address.
        for (const QUrl& url : urlsIn(format, data.data(format)))
            if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())
                return url;
    }
    return std::nullopt;
}

std::optional<QString> suggestedName(const QMimeData& data, const std::optional<QUrl>& address)
{
    if (data.hasFormat(promisedName)) {
        // The name the sender promises goes before one guessed from the address.
        const QString name = browserText(data.data(promisedName)).trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (address) {
        const QString last = address->fileName();
        // Only a last part with an extension looks like a file name: "photo.jpg" is used,
        // "gallery" is not.
        if (!PathText::extension(last).isEmpty())
            return last;
    }
    return std::nullopt;
}

// The type identifier a dropped format stands for; nothing for the toolkits' private formats
// and names nobody knows. `bytes` names application/octet-stream by its content.
std::optional<QString> identifier(const QString& format, const QByteArray& bytes)
{
    // The X11 names and the Netscape one come before isPrivate(), which would turn them away for
    // lacking a slash.
    if (utf8Atoms.contains(format))
        return utf8Text;
    if (textAtoms.contains(format))
        return plainText;
    if (format == netscapeUrl)
        return QStringLiteral("public.url");
    const QString name = normalized(format);
    if (isPrivate(name))
        return std::nullopt;
    if (name.startsWith(QLatin1String("text/plain")))
        return textIdentifier(name);
    if (name == octetStream) {
        const QMimeType content = QMimeDatabase().mimeTypeForData(bytes);
        // The default type is application/octet-stream itself, meaning the content was not
        // recognised. Leaving here also means that the call below cannot recurse again.
        if (content.isDefault())
            return std::nullopt;
        return identifier(content.name(), {});
    }
    const std::optional<UniformType> type = UniformType::byIdentifier(name);
    if (!type)
        return std::nullopt;
    return type->identifier();
}

// What the loads of one drop share: the dropped data, readable while the drop is handled.
struct Dropped {
    // Becomes null when the dropped data is destroyed, so a late load gets empty bytes instead of
    // following a dangling pointer.
    QPointer<const QMimeData> data;
    // The format each identifier was made from, the first one that gave it.
    QHash<QString, QString> formatOf;
    // Formats read already to name them by their content.
    QHash<QString, QByteArray> bytesOf;
    // Found once when the provider is made, so loading the URL does not touch the dropped data.
    std::optional<QUrl> address;
    // The first format that holds text, or empty when there is none.
    QString textFormat;

    QByteArray bytes(const QString& format) const
    {
        // Bytes kept from naming the format spare a second request to the sender.
        if (bytesOf.contains(format))
            return bytesOf.value(format);
        return data ? data->data(format) : QByteArray();
    }
};

void onWorker(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

// Hands the bytes over as a temporary file that is removed when the completion returns.
void completeWithFile(const DropProvider::FileCompletion& completion, const QByteArray& bytes)
{
    // Both are captured by value, because the caller's own may be gone when the worker runs.
    onWorker([completion, bytes] {
        // Declared before the file, so the file object is destroyed first and the folder is
        // removed last.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/dovrel-drop-XXXXXX"));
        QFile file(folder.filePath(QStringLiteral("Item")));
        // Empty bytes count as a failure, because that is also what an unreadable format yields.
        // The flush brings a write error to light before success is reported.
        const bool written = !bytes.isEmpty() && folder.isValid() && file.open(QIODevice::WriteOnly)
            && file.write(bytes) == bytes.size() && file.flush();
        // Closed before the completion runs, so that it can open or move a finished file.
        file.close();
        completion(written ? std::optional<QString>(file.fileName()) : std::nullopt);
    });
}

// The loads every provider has; the callers set those that give something.
DropProvider withEmptyLoads()
{
    // Each load starts out completing with nothing, so a caller may start any of them without
    // testing whether it is set and still gets its completion.
    DropProvider provider;
    provider.loadInPlace = [](const QString&, const DropProvider::InPlaceCompletion& completion) {
        onWorker([completion] { completion(std::nullopt, false); });
    };
    provider.loadFile = [](const QString&, const DropProvider::FileCompletion& completion) {
        onWorker([completion] { completion(std::nullopt); });
    };
    provider.loadUrl = [](const DropProvider::UrlCompletion& completion) { onWorker([completion] { completion(std::nullopt); }); };
    provider.loadString = [](const DropProvider::StringCompletion& completion) { onWorker([completion] { completion(std::nullopt); }); };
    return provider;
}

DropProvider fileProvider(const QUrl& url)
{
    DropProvider provider = withEmptyLoads();
    // Only the file's URL is offered; the other loads keep completing with nothing.
    provider.registered = { fileUrl };
    provider.loadUrl = [url](const DropProvider::UrlCompletion& completion) { onWorker([completion, url] { completion(url); }); };
    return provider;
}

DropProvider dataProvider(const QMimeData& data)
{
    // Shared by the loads, which keep it alive for as long as any copy of the provider exists.
    auto dropped = std::make_shared<Dropped>();
    dropped->data = &data;
    // Comes before the suggested name, which may be taken from this address.
    dropped->address = webAddress(data);
    DropProvider provider = withEmptyLoads();
    provider.suggestedName = suggestedName(data, dropped->address);
    for (const QString& format : data.formats()) {
        // Only this format needs its content to be named. For the others the lookup below gives an
        // empty array, which identifier() does not use.
        if (normalized(format) == octetStream)
            dropped->bytesOf.insert(format, data.data(format));
        const std::optional<QString> type = identifier(format, dropped->bytesOf.value(format));
        // The first format to give an identifier keeps it: with UTF8_STRING listed ahead of
        // "text/plain;charset=utf-8", both mean the same type and the second is skipped. This
        // keeps `registered` free of duplicates and in the drop's own order.
        if (!type || dropped->formatOf.contains(*type))
            continue;
        dropped->formatOf.insert(*type, format);
        provider.registered.append(*type);
        if (dropped->textFormat.isEmpty() && isText(format))
            dropped->textFormat = format;
    }
    provider.loadFile = [dropped](const QString& type, const DropProvider::FileCompletion& completion) {
        // The bytes are read here, before the worker starts. A type that was not offered gives
        // empty bytes and so completes with nothing.
        completeWithFile(completion, dropped->formatOf.contains(type) ? dropped->bytes(dropped->formatOf.value(type)) : QByteArray());
    };
    provider.loadUrl = [dropped](const DropProvider::UrlCompletion& completion) {
        onWorker([completion, address = dropped->address] { completion(address); });
    };
    provider.loadString = [dropped](const DropProvider::StringCompletion& completion) {
        // Read and decoded on the calling thread; the worker receives only the finished text.
        std::optional<QString> text;
        if (!dropped->textFormat.isEmpty())
            text = decodedText(dropped->textFormat, dropped->bytes(dropped->textFormat));
        // Empty text is reported as nothing, so a completion need not tell the two apart.
        if (text && text->isEmpty())
            text.reset();
        onWorker([completion, text] { completion(text); });
    };
    return provider;
}
}

QList<DropProvider> DropProviders::from(const QMimeData& data)
{
    QList<DropProvider> providers;
    for (const QUrl& url : Pasteboard::fileUrls(data))
        providers.append(fileProvider(url));
    // Files take precedence, so text or addresses sent along with them do not become further
    // items.
    if (!providers.isEmpty())
        return providers;
    const DropProvider provider = dataProvider(data);
    // A drop in which no format could be named gives an empty list rather than a provider with
    // nothing to load.
    if (!provider.registered.isEmpty())
        providers.append(provider);
    return providers;
}

