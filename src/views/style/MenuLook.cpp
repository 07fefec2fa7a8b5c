/*
 * Changes how one menu's entries are painted by giving that menu a proxy style. `markDestructive`
 * leaves a flag on the action as a dynamic property; while painting, the style finds the entry's
 * action, reads the flag back and passes an altered copy of the option on to the wrapped style.
 */
#include "MenuLook.h"

#include "Symbols.h"

#include <QAction>
#include <QMenu>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {
const char* const destructiveProperty = "dovrelDestructive";

// Wraps the application's style for one menu.
class MenuStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item)
            return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionMenuItem shown(*item);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        // The option does not carry its action, so it is looked up by the entry's position in the
        // menu.
        const QAction* action = menu ? menu->actionAt(item->rect.center()) : nullptr;
        if (action && MenuLook::isDestructive(action)) {
            const QColor red = MenuLook::destructive(item->palette);
            // The disabled group is left out, so a disabled entry keeps the palette's own colour.
            for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
                for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
                    shown.palette.setColor(group, role, red);
        }
        if (item->checkType == QStyleOptionMenuItem::Exclusive) {
            const QColor ink = item->palette.color(item->state & State_Selected ? QPalette::HighlightedText : QPalette::Text);
            // As a plain entry it gets no radio dot from the style. The tick takes the icon's
            // place, and an unchecked entry gets an empty icon, so an icon set on the action is
            // not shown.
            shown.checkType = QStyleOptionMenuItem::NotCheckable;
            shown.icon = item->checked ? Symbols::icon(Symbols::Chosen, ink) : QIcon();
            shown.checked = false;
        }
        QProxyStyle::drawControl(element, &shown, painter, widget);
    }
};
}

void MenuLook::apply(QMenu* menu)
{
    auto* style = new MenuStyle;
    // `setStyle` does not take ownership; as a child of the menu the style is deleted with it.
    style->setParent(menu);
    menu->setStyle(style);
}

void MenuLook::markDestructive(QAction* action)
{
    action->setProperty(destructiveProperty, true);
}

bool MenuLook::isDestructive(const QAction* action)
{
    return action->property(destructiveProperty).toBool();
}

// Splits the 0 to 255 lightness range in half: a window of 40 gets the lighter red, one of 240 the
// darker.
QColor MenuLook::destructive(const QPalette& palette)
{
    // GNOME's destructive colours, for light and for dark windows.
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(0xff, 0x7b, 0x63) : QColor(0xc0, 0x1c, 0x28);
}
