/*
 * Paints a labelled bar and turns a drag on it into one dragRequested signal, which leaves the
 * drag itself to the receiver. Mouse events feed the gesture, which decides when a press has
 * become a drag. The count given to setCount goes into both the label and the description for
 * screen readers.
 */
#include "DragAllBar.h"

#include "Accent.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Screen readers see the bar as a button.
QAccessibleInterface* accessibleBar(const QString& className, QObject* object)
{
    if (className == QLatin1String("DragAllBar") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Button);
    // Null lets Qt ask its other factories about this object.
    return nullptr;
}
}

DragAllBar::DragAllBar(QWidget* parent)
    : QWidget(parent)
{
    // Factories are installed for the whole program, so the static runs this once however many
    // bars are made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleBar);
        return true;
    }();
    Q_UNUSED(installed);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(tr("Drag all items"));
    setCount(0);
}

void DragAllBar::setCount(int count)
{
    items = count;
    setAccessibleDescription(tr("Drag to hand over all %n items on the shelf at once.", nullptr, count));
    update();
}

QString DragAllBar::label() const
{
    return tr("Drag all (%1)").arg(items);
}

void DragAllBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Accent::fill(palette());
    fill.setAlphaF(0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Accent::ink(palette(), palette().currentColorGroup()));
    painter.drawText(rect(), Qt::AlignCenter, label());
}

void DragAllBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        gesture.press(event->position());
}

void DragAllBar::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested.
    if (event->buttons().testFlag(Qt::LeftButton) && gesture.moved(event->position()))
        emit dragRequested();
}

void DragAllBar::mouseReleaseEvent(QMouseEvent*)
{
    gesture.release();
}
