#pragma once

#include <QWidget>

class QScreen;

// A strip one pixel wide along a screen's right edge that drag-and-drop can find, for drags
// the program cannot see begin (those of Wayland programs, where the compositor does not
// say). A drag pushed against the edge brings the shelf. It takes no focus and keeps out of
// the window manager's lists; a click in that column is lost to it.
class EdgeTarget : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 1;

    explicit EdgeTarget(QScreen* screen);

    // The right edges no other screen continues, one target each.
    static QList<QScreen*> screensWithFreeEdge();

    // Where the strip lies on a screen of `frame`.
    static QRect strip(const QRect& frame);

signals:
    void dragArrived();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
};
