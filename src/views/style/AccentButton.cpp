/*
 * A flat, text-only tool button that hands its text colour to `AccentText`, which reapplies it on
 * palette changes.
 */
#include "AccentButton.h"

#include "AccentText.h"

AccentButton::AccentButton(const QString& text, QWidget* parent)
    : QToolButton(parent)
{
    setText(text);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCursor(Qt::PointingHandCursor);
    AccentText::follow(this, QPalette::ButtonText);
}
