#pragma once

#include "DragGesture.h"

#include <QWidget>

// The bar that drags every item of the shelf out at once, labelled "Drag all (3)".
class DragAllBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 30;

    explicit DragAllBar(QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return items; }
    QString label() const;

signals:
    void dragRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int items = 0;
    DragGesture gesture;
};
