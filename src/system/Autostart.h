#pragma once

#include <QString>

#include <optional>

// Starting Dovrel when the user logs in: an entry in the desktop's autostart folder
// (`~/.config/autostart/dovrel.desktop`) that starts the program without its main window.
class Autostart {
public:
    // Where the entry lives; absent when there is no configuration folder.
    static std::optional<QString> file();
    static bool isOn();
    // Writes the entry for `program`, replacing any earlier one whole; false when it cannot.
    static bool switchOn(const QString& program);
    // Removes the entry; true when none is left.
    static bool switchOff();
    // The entry's Exec value: `program`, quoted, then --background; absent for a path that
    // an entry cannot hold (control characters).
    static std::optional<QString> command(const QString& program);
};
