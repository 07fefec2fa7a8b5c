#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QClipboard;
class QMimeData;

// The clipboard as the watchers and the copy actions see it: a counter that moves with every
// change, the current formats, and the contents as file URLs, a picture or text.
class Pasteboard : public QObject {
    Q_OBJECT

public:
    explicit Pasteboard(QClipboard* clipboard, QObject* parent = nullptr);

    // The pasteboard of the running application's clipboard; needs a QGuiApplication.
    static Pasteboard& shared();

    quint64 changeCount() const { return changes; }
    QStringList formats() const;
    // Local file URLs, in the clipboard's order; empty when it holds none.
    QList<QUrl> fileUrls() const;
    // The format of the clipboard's picture: PNG where it is offered, else the first picture
    // format the picture codec reads; nothing when it holds no picture.
    std::optional<QString> pictureFormat() const;
    // The clipboard's contents as `format`, read through the toolkit on the calling thread;
    // nothing when empty.
    std::optional<QByteArray> bytes(const QString& format) const;
    // Plain text in any of its forms, or the addresses of a URL list; nothing when empty.
    std::optional<QString> text() const;
    // Marked by a password manager as a secret or a short-lived value.
    bool isSecret() const;

    void clearContents();
    void setString(const QString& text);
    // Offers the file the way file managers copy one, so they paste the file itself.
    void writeFile(const QString& path);

    // Local files of text/uri-list, else of the file managers' copied-files list.
    static QList<QUrl> fileUrls(const QMimeData& data);

private:
    const QMimeData* contents() const;

    QClipboard* clipboard;
    quint64 changes = 0;
};
