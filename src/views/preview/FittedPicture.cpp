/*
 * Draws one image scaled to the widget, either whole inside it or across its full width. The
 * natural size is given up front, so layout can reserve the right space before setImage() delivers
 * the pixels. setImage() only repaints and leaves the geometry as it was.
 */
#include "FittedPicture.h"

#include <QPainter>

FittedPicture::FittedPicture(Fit fit, const QSize& natural, QWidget* parent)
    : QWidget(parent)
    , fit(fit)
    , natural(natural)
{
    QSizePolicy policy(QSizePolicy::Expanding, fit == Fit::Inside ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    policy.setHeightForWidth(fit == Fit::Width);
    setSizePolicy(policy);
}

void FittedPicture::setImage(const QImage& image)
{
    picture = image;
    update();
}

bool FittedPicture::hasHeightForWidth() const
{
    return fit == Fit::Width;
}

int FittedPicture::heightForWidth(int width) const
{
    if (natural.isEmpty())
        return 0;
    // A natural size of 612 by 792 at a width of 306 gives a height of 396. The empty sizes caught
    // above would divide by zero.
    return qRound(double(width) * natural.height() / natural.width());
}

QSize FittedPicture::sizeHint() const
{
    if (fit == Fit::Width)
        return { natural.width(), heightForWidth(natural.width()) };
    return natural.isEmpty() ? QSize() : (QSizeF(natural) / devicePixelRatioF()).toSize();
}

QRectF FittedPicture::place() const
{
    if (fit == Fit::Width)
        return QRectF(rect());
    // The natural size is in device pixels, so at a ratio of 2 an 800-pixel picture takes 400
    // units. It is only ever scaled down: 2000 by 1000 at a ratio of 1 in a 500 by 500 widget
    // becomes 500 by 250, centred.
    QSizeF shown = QSizeF(natural) / devicePixelRatioF();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), shown);
    placed.moveCenter(QRectF(rect()).center());
    return placed;
}

void FittedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture.isNull()) {
        if (fit == Fit::Width)
            painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place(), picture);
}
