#pragma once

#include <QColor>
#include <QIcon>

// The symbols of the shelf: the icon theme's symbolic icon where the theme has one, else
// Dovrel's own drawing, always painted in the colour asked for.
class Symbols {
public:
    enum Name { AddNote, Select, Pin, Clear, Hide, Order, Drop, Text, Link, Missing, DragItem, Search, MenuArrow,
        // The filled symbols of a toggle that is on, and the tick of a chosen entry.
        SelectOn, PinOn, Chosen };

    static QIcon icon(Name name, const QColor& color);
    // The shape alone, in the theme's or Dovrel's own colours.
    static QIcon shape(Name name);
    // Dovrel's own drawing of an icon, by its freedesktop name.
    static QIcon own(const QString& iconName);
};
