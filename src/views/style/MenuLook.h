#pragma once

#include <QColor>

class QAction;
class QMenu;
class QPalette;

// How the shelf's menus show what the style has no look for: an entry that destroys
// ("Remove from the shelf", "Delete this shelf") in the destructive colour, and the chosen
// entry of a set of choices with a tick where the style would draw a radio dot.
class MenuLook {
public:
    // Gives `menu` this look; its entries are marked with `markDestructive`.
    static void apply(QMenu* menu);
    static void markDestructive(QAction* action);
    static bool isDestructive(const QAction* action);
    // The destructive colour that reads on the palette's window colour.
    static QColor destructive(const QPalette& palette);
};
