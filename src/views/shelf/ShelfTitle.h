#pragma once

#include <QToolButton>

// The shelf's name as the button of the shelf menu: the name in the accent colour with the
// menu's arrow centred beside it. The name takes its natural width while the header has
// room for it and is cut short with an ellipsis only by what the room given lacks.
class ShelfTitle : public QToolButton {
public:
    explicit ShelfTitle(QWidget* parent = nullptr);

    void setName(const QString& name);
    // The name as drawn at the present width.
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width around the name: the padding on both sides, the gap and the arrow.
    int chrome() const;
    void showToolTip();
};
