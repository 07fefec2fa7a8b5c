#pragma once

#include <QPointF>

#include <functional>

class QEvent;
class QMimeData;

// The drop target of a test's window that takes whatever is dragged over it, as a copy.
// The window hands it every event; it answers those of a drag.
class DropTaker {
public:
    // Told where a drag moved over the window; may be empty.
    std::function<void(QPointF)> moved;
    // Given a drop's data; says whether the drop was taken.
    std::function<bool(const QMimeData&)> dropped;

    // True when `event` was a drag's and has been answered.
    bool handle(QEvent* event) const;
};
