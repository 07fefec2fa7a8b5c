/*
 * Keeps the press point until a move passes the threshold or a release comes.
 */
#include "DragGesture.h"

#include <cmath>

void DragGesture::press(QPointF at)
{
    downAt = at;
}

bool DragGesture::moved(QPointF to)
{
    if (!downAt)
        return false;
    const QPointF delta = to - *downAt;
    // Straight-line distance: (2, 2) gives 2.83 and waits, (3, 1) gives 3.16 and starts.
    if (std::hypot(delta.x(), delta.y()) <= threshold)
        return false;
    downAt.reset();
    return true;
}

void DragGesture::release()
{
    downAt.reset();
}
