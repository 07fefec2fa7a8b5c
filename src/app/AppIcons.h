#pragma once

#include <QIcon>

// Dovrel's own icons: the icon theme's where it has them, else the ones built in.
class AppIcons {
public:
    static QIcon application();
    // The monochrome icon for the tray.
    static QIcon tray();
};
