#include "AccentButton.h"

#include <QEvent>

AccentButton::AccentButton(const QString& text, QWidget* parent)
    : QToolButton(parent)
{
    setText(text);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCursor(Qt::PointingHandCursor);
    followAccent();
}

void AccentButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    // Setting the colour changes the palette again; only a new accent needs following.
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::ButtonText) != palette().color(QPalette::Highlight))
        followAccent();
}

void AccentButton::followAccent()
{
    QPalette accent = palette();
    // A disabled button keeps the palette's disabled text colour.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        accent.setColor(group, QPalette::ButtonText, accent.color(group, QPalette::Highlight));
    setPalette(accent);
}
