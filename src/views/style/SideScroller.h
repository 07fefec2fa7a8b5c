#pragma once

#include <QScrollArea>

class QGraphicsOpacityEffect;

// A strip that scrolls sideways without showing scroll bars; the mouse wheel scrolls it
// too, as a strip has no other way to go. An edge with more beyond it fades out, so the
// strip shows that it goes on.
class SideScroller : public QScrollArea {
public:
    explicit SideScroller(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fadeEdges();

    QGraphicsOpacityEffect* fade;
};
