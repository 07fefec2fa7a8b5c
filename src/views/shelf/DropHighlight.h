#pragma once

#include <QWidget>

// The accent outline over the whole shelf view while a drag it accepts hovers over it.
class DropHighlight : public QWidget {
    Q_OBJECT

public:
    static constexpr double lineWidth = 3;

    explicit DropHighlight(QWidget* parent);

    void setTargeted(bool targeted);
    bool targeted() const { return on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool on = false;
};
