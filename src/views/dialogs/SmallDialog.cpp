#include "SmallDialog.h"

#include <QEvent>

SmallDialog::SmallDialog(int width, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFixedWidth(width);
}

bool SmallDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Before the window is mapped, and again whenever the content changes (a new font, say).
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

void SmallDialog::fitHeight()
{
    setFixedHeight(hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
}
