#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// File names are bytes; most are UTF-8, but not all (a name written under another
// encoding, a file from an old archive). A name that is not UTF-8 keeps its bytes in text:
// each byte that is not part of valid UTF-8 is held as the lone surrogate U+DC80 + byte,
// which no valid text contains, so every name goes to text and back unchanged.
class NativePath {
public:
    static QString decode(const QByteArray& bytes);
    static QByteArray encode(const QString& path);
    // The local path a file URL names, through the bytes its percent-escapes stand for
    // (QUrl::toLocalFile reads them as UTF-8 and loses the others); empty for other URLs.
    static QString localPath(const QUrl& url);
};
