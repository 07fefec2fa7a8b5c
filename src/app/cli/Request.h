#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// One request from a `dovrel` call to the running instance, as it travels on the socket.
struct Request {
    enum class Command { Activate, Toggle, Show, Hide, AddFiles, AddText, List, Quit, NewShelf, CurrentShelf, AddMade };

    Command command = Command::Activate;
    // AddFiles: absolute paths; AddText: the one text; AddMade: files `dovrel make` wrote
    // into the items folder.
    QStringList values;
    // List: the data file's item form instead of lines.
    bool json = false;

    QByteArray toBytes() const;
    // Nothing when the bytes are not a request this version understands.
    static std::optional<Request> fromBytes(const QByteArray& bytes);

    friend bool operator==(const Request&, const Request&) = default;
};
