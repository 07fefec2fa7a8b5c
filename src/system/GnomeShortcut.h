#pragma once

#include <QString>

#include <optional>

// A keyboard shortcut of GNOME's own, for a desktop that hands Dovrel no key itself: a custom
// keybinding of its media keys that runs a command. Dovrel keeps at most one, under a path
// of its own; a binding of the same keys that the user already has is never touched.
class GnomeShortcut {
public:
    enum class State {
        // Not GNOME, or its settings do not know custom keybindings.
        Unavailable,
        Free,
        // Dovrel's own binding is in place.
        Set,
        // Another shortcut of the desktop uses the keys.
        Taken,
    };

    // `binding` in GNOME's notation ("<Control><Alt>d"); `command` is what runs.
    GnomeShortcut(QString name, QString binding, QString command);

    State state() const;
    // The name of the shortcut that has the keys, when they are taken.
    QString takenBy() const;
    // Adds Dovrel's binding if the keys are free; true when it is in place afterwards.
    bool set();
    // Takes Dovrel's binding away again; other bindings stay as they are.
    void remove();

    static const QString path;

private:
    struct Holder {
        bool ours = false;
        QString name;
    };
    // Who has the keys now, if anyone.
    std::optional<Holder> holder() const;

    QString name;
    QString binding;
    QString command;
};
