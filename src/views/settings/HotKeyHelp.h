#pragma once

#include "GnomeShortcut.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Where the desktop hands Ctrl+Alt+D to Dovrel only while one of its windows has the focus,
// this says so and offers the way round: on GNOME, with the user's consent, a shortcut of the
// desktop's own that runs `dovrel toggle`, shown once it is set up and removable again;
// elsewhere, how to bind that command.
class HotKeyHelp : public QWidget {
    Q_OBJECT

public:
    // `program`: the path of the dovrel program the desktop's shortcut runs.
    HotKeyHelp(const QString& program, QWidget* parent = nullptr);

    // The desktop command that shows or hides the shelf.
    static QString toggleCommand(const QString& program);

private:
    void showState();

    GnomeShortcut shortcut;
    QLabel* status;
    QPushButton* add;
    QPushButton* remove;
};
