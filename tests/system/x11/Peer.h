#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <optional>

// The other program of a test (x11_peer), read line by line while the test's own event
// loop keeps running.
class Peer {
public:
    explicit Peer(const QStringList& arguments);
    // Another program that speaks the same way, such as a native Wayland one.
    Peer(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // What follows `word` on the next line starting with it; absent when none came in time.
    std::optional<QByteArray> waitFor(const QByteArray& word, int milliseconds = 10000);
    // Where the centre of its window is once it is shown, as the program sees it; absent
    // when it was not. A window manager that places the window later moves it from there.
    std::optional<QPoint> waitUntilShown();
    // The X window it showed; 0 until it was shown.
    quintptr window() const { return shown; }
    // Presses the left button at `at` in its window and moves on in steps until it says its
    // drag began; true then.
    bool dragFrom(QPoint at);

private:
    QProcess process;
    quintptr shown = 0;
};

// Runs xdotool with `arguments` on the test's display; true when it succeeded.
bool xdotool(const QStringList& arguments);
// Moves the pointer to `at`.
bool pointerTo(QPoint at);
// Presses the left button at `at` and moves to the right in steps, keeping it down.
bool pressAndMove(QPoint at);
// Moves to `at` and lets the button go there.
bool releaseAt(QPoint at);
