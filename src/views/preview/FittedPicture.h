#pragma once

#include <QImage>
#include <QWidget>

// A picture drawn to fit the widget, keeping its proportions. A picture alone fits inside
// and is never drawn larger than its own pixels; a page fills the width, and the widget's
// height follows. Until its picture arrives, a page shows a plain sheet of its size.
class FittedPicture : public QWidget {
    Q_OBJECT

public:
    enum class Fit { Inside, Width };

    FittedPicture(Fit fit, const QSize& natural, QWidget* parent = nullptr);

    const QImage& image() const { return picture; }
    void setImage(const QImage& image);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF place() const;

    Fit fit;
    QSize natural;
    QImage picture;
};
