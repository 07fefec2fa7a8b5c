#pragma once

#include <QPoint>
#include <QString>

// The test's mouse and keyboard, driven through xdotool as a user's hands would drive them.
class Pointer {
public:
    static bool press(QPoint at);
    // Moves from where the pointer is to `to` in `steps` motions a few milliseconds apart:
    // browsers and file managers begin a drag, and take it over a window, only after several.
    static bool glide(QPoint from, QPoint to, int steps = 10);
    static bool release();
    static bool click(QPoint at, int button = 1, int repeat = 1);
    // Keys as xdotool names them ("Escape", "ctrl+a").
    static bool keys(const QString& keys);

    // Ends a drag at `at`: the last small moves and a pause there, then the release.
    static bool drop(QPoint at);
    // A whole drag: press at `from`, glide to `to` and drop there.
    static bool drag(QPoint from, QPoint to);
};
