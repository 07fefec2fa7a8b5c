/*
 * Reads and writes the system clipboard through QClipboard and counts its changes. The readers
 * fetch the current contents anew on each call and treat absent contents as empty, so no pointer
 * to clipboard data is kept between calls. File URLs are taken from the standard URI list first
 * and from the GNOME file list after that. `writeFile` offers both of these forms, and the path as
 * text.
 */
#include "Pasteboard.h"

#include "PictureCodec.h"
#include "UniformType.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
const QString uriList = QStringLiteral("text/uri-list");
const QString copiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString passwordHint = QStringLiteral("x-kde-passwordManagerHint");
const QString pngType = QStringLiteral("image/png");

// The presence of one of these is enough; the data under it is not read.
const QStringList secretTypes = {
    QStringLiteral("application/x-nspasteboard-concealed-type"),
    QStringLiteral("org.nspasteboard.ConcealedType"),
    QStringLiteral("org.nspasteboard.TransientType"),
};

QList<QUrl> localFiles(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    return files;
}

// "copy" or "cut" on the first line, then one URL a line.
QList<QUrl> copiedFileUrls(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    QList<QUrl> urls;
    for (const QByteArray& line : lines) {
        // Also removes a carriage return left by "\r\n" line ends. Blank lines, such as the one
        // after a final newline, are skipped.
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            urls.append(QUrl::fromEncoded(trimmed, QUrl::StrictMode));
    }
    return localFiles(urls);
}

// The markers password managers set beside what they copy.
bool hasSecretMarker(const QMimeData& data)
{
    const QStringList offered = data.formats();
    for (const QString& type : secretTypes)
        if (offered.contains(type))
            return true;
    // This hint counts only when its value is "secret"; being offered is not enough.
    return offered.contains(passwordHint) && data.data(passwordHint).trimmed() == "secret";
}
}

Pasteboard::Pasteboard(QClipboard* clipboard, QObject* parent)
    : QObject(parent)
    , clipboard(clipboard)
{
    // With `this` as the context, the connection ends when this object is destroyed.
    connect(clipboard, &QClipboard::dataChanged, this, [this] { ++changes; });
}

Pasteboard& Pasteboard::shared()
{
    // Made on the first call, which needs the QGuiApplication to exist. It is never deleted, so no
    // destructor runs after the application object is gone.
    static Pasteboard* pasteboard = new Pasteboard(QGuiApplication::clipboard());
    return *pasteboard;
}

const QMimeData* Pasteboard::contents() const
{
    // The clipboard owns the returned data, which may go away when its contents change, so callers
    // use it at once and do not store it.
    return clipboard->mimeData(QClipboard::Clipboard);
}

QStringList Pasteboard::formats() const
{
    const QMimeData* data = contents();
    return data ? data->formats() : QStringList();
}

QList<QUrl> Pasteboard::fileUrls() const
{
    const QMimeData* data = contents();
    return data ? fileUrls(*data) : QList<QUrl>();
}

// Prefers PNG wherever it stands in the list, and otherwise takes the first readable picture
// format in the order offered. The name is returned as offered, not as the identifier, so that it
// can be passed to `bytes`.
std::optional<QString> Pasteboard::pictureFormat() const
{
    const QStringList offered = formats();
    if (offered.contains(pngType))
        return pngType;
    for (const QString& format : offered) {
        const std::optional<UniformType> type = format.startsWith(QLatin1String("image/")) ? UniformType::byIdentifier(format) : std::nullopt;
        if (type && PictureCodec::readsType(type->identifier()))
            return format;
    }
    return std::nullopt;
}

std::optional<QByteArray> Pasteboard::bytes(const QString& format) const
{
    const QMimeData* data = contents();
    const QByteArray bytes = data ? data->data(format) : QByteArray();
    // A format that is not offered and one that carries no bytes both give nothing.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QString> Pasteboard::text() const
{
    const QMimeData* data = contents();
    const QString text = data ? data->text() : QString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool Pasteboard::isSecret() const
{
    const QMimeData* data = contents();
    return data && hasSecretMarker(*data);
}

void Pasteboard::clearContents()
{
    clipboard->clear(QClipboard::Clipboard);
}

void Pasteboard::setString(const QString& text)
{
    clipboard->setText(text, QClipboard::Clipboard);
}

void Pasteboard::writeFile(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    auto* data = new QMimeData;
    data->setUrls({ url });
    // The URL goes in percent-encoded, the form that `copiedFileUrls` parses.
    data->setData(copiedFiles, "copy\n" + url.toEncoded());
    data->setText(path);
    // The clipboard takes ownership of `data`, so it is not deleted here.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

QList<QUrl> Pasteboard::fileUrls(const QMimeData& data)
{
    const QStringList offered = data.formats();
    if (offered.contains(uriList)) {
        const QList<QUrl> files = localFiles(data.urls());
        // A URI list with only remote URLs does not end the search; the GNOME list is still tried.
        if (!files.isEmpty())
            return files;
    }
    if (offered.contains(copiedFiles))
        return copiedFileUrls(data.data(copiedFiles));
    return {};
}
