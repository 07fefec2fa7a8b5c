/*
 * Turns a left press followed by a long enough move into a file drag and reports its stages as
 * signals. The press position is kept until the drag starts or the button is released; aboutToDrag
 * comes before the blocking exec, dragEnded after it.
 */
#include "DragWindow.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <utility>

DragWindow::DragWindow(std::optional<QString> file)
{
    if (file)
        url = QUrl::fromLocalFile(*file);
    resize(240, 160);
}

QPoint DragWindow::centre() const
{
    return mapToGlobal(QPoint(width() / 2, height() / 2));
}

void DragWindow::exposeEvent(QExposeEvent* event)
{
    QRasterWindow::exposeEvent(event);
    // A window can be exposed again, so the flag lets shown go out once.
    if (isExposed() && !std::exchange(wasShown, true))
        emit shown();
}

void DragWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(QRect(QPoint(), size()), url ? QColor(70, 120, 200) : QColor(160, 160, 160));
}

void DragWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt = event->position();
}

void DragWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!url || !pressedAt || (event->position() - *pressedAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    // Cleared before exec, whose nested event loop could otherwise let another move start a second
    // drag.
    pressedAt.reset();
    auto* data = new QMimeData;
    data->setUrls({ *url });
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
        if (action != Qt::IgnoreAction)
            emit accepted();
    });
    emit aboutToDrag();
    drag->exec(Qt::CopyAction);
    emit dragEnded();
}

void DragWindow::mouseReleaseEvent(QMouseEvent*)
{
    pressedAt.reset();
}
