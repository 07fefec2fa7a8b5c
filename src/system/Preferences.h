#pragma once

#include <QSettings>

// Dovrel's preferences, in ~/.config/Dovrel/Dovrel.conf whatever the application object
// was told, so every part of the program and every test reads the same file.
class Preferences {
public:
    static QSettings open();
};
