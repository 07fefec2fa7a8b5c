#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// One dropped thing: the type identifiers it offers and the ways to load it. Each load calls
// its completion exactly once, on a worker thread; loads are started while the drop is being
// handled, on the thread that handles it, because the dropped data is readable only then.
struct DropProvider {
    // A file, and whether it is the sender's own file opened in place.
    using InPlaceCompletion = std::function<void(std::optional<QString> path, bool inPlace)>;
    // A temporary file that exists only until the completion returns.
    using FileCompletion = std::function<void(std::optional<QString> path)>;
    using UrlCompletion = std::function<void(std::optional<QUrl> url)>;
    using StringCompletion = std::function<void(std::optional<QString> text)>;

    std::optional<QString> suggestedName;
    // Every identifier it offers, in its order of preference.
    QStringList registered;
    // The identifiers whose files can be opened in place.
    QStringList openInPlace;

    std::function<void(const QString& type, InPlaceCompletion)> loadInPlace;
    std::function<void(const QString& type, FileCompletion)> loadFile;
    std::function<void(UrlCompletion)> loadUrl;
    std::function<void(StringCompletion)> loadString;
};
