#pragma once

#include <QPointF>

#include <optional>

// Tells a press that becomes a drag from a click: the pointer has to move more than three
// points with the left button down, and each press starts at most one drag.
class DragGesture {
public:
    static constexpr double threshold = 3.0;

    void press(QPointF at);
    // True once, for the first move beyond the threshold.
    bool moved(QPointF to);
    void release();

private:
    std::optional<QPointF> downAt;
};
