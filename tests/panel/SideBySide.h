#pragma once

#include <QRect>

struct _XDisplay;

// Two monitors side by side on the test's X server, each one half of its only screen. Xvfb
// has a single output, so they are RandR monitors set by a client; the server forgets them
// when that client disconnects, so they last as long as this object.
class SideBySide {
public:
    SideBySide() = default;
    ~SideBySide();
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    // Sets them up on DISPLAY; false when the server did not take them.
    bool start();
    QRect left() const { return halves[0]; }
    QRect right() const { return halves[1]; }

private:
    _XDisplay* display = nullptr;
    QRect halves[2];
};
