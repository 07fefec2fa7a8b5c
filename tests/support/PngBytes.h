#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A small picture of one colour as PNG bytes, as another program would offer it.
inline QByteArray pngBytes(QSize size = QSize(5, 4), QColor colour = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
