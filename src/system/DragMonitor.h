#pragma once

#include <QObject>

// The desktop's left button and drag-and-drop, as the drag watcher needs them: every press
// and release anywhere, and a count that moves on whenever a drag-and-drop begins. A press
// that starts in the program's own windows is reported, but its drag and its release are
// not, so dragging items out of the program never counts as a drag to show the shelf for.
class DragMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Begins watching; false where the desktop offers no way to, so a later call may retry.
    virtual bool start() = 0;
    // Moves on whenever a drag-and-drop begins anywhere, the program's own included.
    virtual qint64 changeCount() const = 0;

signals:
    void pressed();
    // A drag-and-drop began during the current press (the change count has moved on).
    void dragged();
    void released();
    // A drag-and-drop began with no press before it: one from a program outside the X
    // server (a Wayland program). Neither its movement nor its end will be seen.
    void draggedFromOutside();
};
