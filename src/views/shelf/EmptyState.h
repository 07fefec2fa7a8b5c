#pragma once

#include <QWidget>

class QLabel;

// What an empty shelf shows: a symbol and "Drop files, pictures, text or links here" inside
// a dashed outline in the accent colour.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    explicit EmptyState(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Keeps the symbol's place in the column; the symbol is drawn there at the screen's scale.
    QWidget* symbolPlace;
    QLabel* words;
};
