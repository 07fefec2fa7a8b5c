#pragma once

#include <QObject>
#include <QPalette>

class QWidget;

// Keeps a widget's text in the accent colour that reads (Accent::ink), also after the
// palette changes, as when the desktop switches to a dark theme.
class AccentText : public QObject {
public:
    // The follower belongs to the widget.
    static void follow(QWidget* widget, QPalette::ColorRole role);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AccentText(QWidget* widget, QPalette::ColorRole role);
    void apply();

    QWidget* widget;
    QPalette::ColorRole role;
};
