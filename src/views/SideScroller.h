#pragma once

#include <QScrollArea>

// A strip that scrolls sideways without showing scroll bars; the mouse wheel scrolls it
// too, as a strip has no other way to go.
class SideScroller : public QScrollArea {
public:
    explicit SideScroller(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
