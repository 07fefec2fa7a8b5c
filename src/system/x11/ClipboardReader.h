#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Reads the X11 clipboard over a connection of its own, so that a large transfer, which the
// owner sends in many pieces, holds up no other thread. Safe on any thread.
class ClipboardReader {
public:
    // The clipboard's contents as `format` (a MIME type such as "image/png"); nothing when
    // no program owns the clipboard, the owner refuses the format, or more than `patience`
    // passes without a piece arriving.
    static std::optional<QByteArray> read(const QString& format,
        std::chrono::milliseconds patience = std::chrono::seconds(5));
};
