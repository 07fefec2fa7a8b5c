#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>

// Draws another icon's shape in one colour, so symbolic icons follow the palette whatever
// colours the theme drew them in.
class TintedIcon : public QIconEngine {
public:
    TintedIcon(const QIcon& shape, const QColor& color);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QIcon shape;
    QColor color;
};
