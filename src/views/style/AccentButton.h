#pragma once

#include <QToolButton>

// A borderless text button in the accent colour, for the quiet choices of a bar ("Cancel",
// "OK", "All").
class AccentButton : public QToolButton {
public:
    AccentButton(const QString& text, QWidget* parent = nullptr);
};
