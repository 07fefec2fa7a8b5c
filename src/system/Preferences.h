#pragma once

#include <QSettings>
#include <QString>

// Dovrel's preferences, in ~/.config/Dovrel/Dovrel.conf whatever the application object
// was told, so every part of the program and every test reads the same file.
class Preferences {
public:
    static QSettings open();

    // The keys, named once for the settings panel that writes them and the parts that read them.
    static inline const QString showOnDrag = QStringLiteral("showOnDrag");
    static inline const QString watchClipboard = QStringLiteral("watchClipboard");
    static inline const QString expireHours = QStringLiteral("expireHours");
    static inline const QString watchFolderBookmark = QStringLiteral("watchFolderBookmark");
    static inline const QString watchFolderName = QStringLiteral("watchFolderName");
};
