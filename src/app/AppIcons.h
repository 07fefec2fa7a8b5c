#pragma once

#include <QIcon>

// Dovrel's own icons: the icon theme's where it has them, else the ones built in.
class AppIcons {
public:
    static QIcon application();
    // The icon for the tray, sharp at 16, 22 and 24 pixels on light and dark trays.
    static QIcon tray();
};
