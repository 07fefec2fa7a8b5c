#include "AccentText.h"

#include "Accent.h"

#include <QEvent>
#include <QWidget>

AccentText::AccentText(QWidget* widget, QPalette::ColorRole role)
    : QObject(widget)
    , widget(widget)
    , role(role)
{
    widget->installEventFilter(this);
    apply();
}

void AccentText::follow(QWidget* widget, QPalette::ColorRole role)
{
    new AccentText(widget, role);
}

bool AccentText::eventFilter(QObject*, QEvent* event)
{
    // Setting the colour is itself a palette change, a second one with nothing new.
    if (event->type() == QEvent::PaletteChange)
        apply();
    return false;
}

void AccentText::apply()
{
    // Only the one colour is the widget's own; the rest still comes from its parent. A
    // disabled widget keeps the palette's disabled text colour.
    QPalette own;
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        own.setColor(group, role, Accent::ink(widget->palette(), group));
    widget->setPalette(own);
}
