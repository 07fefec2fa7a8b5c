// Another program on the test's X server.
//   x11_peer drag FILE  a window that drags FILE when pressed and moved in; prints "ready X Y ID"
//                       (its centre on the screen as Qt sees it, and its X window), "exec NS" right before each drag starts
//                       (the steady clock in nanoseconds), "accepted" when the window under
//                       the pointer takes it and "done" when it ended
//   x11_peer still      a window that does nothing with the pointer; prints "ready X Y ID"
//   x11_peer claim N    takes the XdndSelection N times with the same window, prints "claimed"
//   x11_peer grab       grabs Ctrl+Alt+D in every lock variant, prints "grabbed" and then
//                       "pressed" for every press it receives
// The windows and the grab last until the program is ended.

#include "DragWindow.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

int showWindow(int argc, char* argv[], std::optional<QString> file)
{
    QGuiApplication app(argc, argv);
    DragWindow window(file);
    // Window managers' rules can tell the two apart by it (i3 floats the dragging one).
    window.setTitle(file ? QStringLiteral("x11_peer drag") : QStringLiteral("x11_peer still"));
    QObject::connect(&window, &DragWindow::aboutToDrag, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        say("exec " + QByteArray::number(qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())));
    });
    QObject::connect(&window, &DragWindow::accepted, [] { say("accepted"); });
    QObject::connect(&window, &DragWindow::dragEnded, [] { say("done"); });
    QObject::connect(&window, &DragWindow::shown, [&] {
        say("ready " + QByteArray::number(window.centre().x()) + ' ' + QByteArray::number(window.centre().y()) + ' '
            + QByteArray::number(window.winId()));
    });
    window.show();
    return app.exec();
}

int claim(int times)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display, "XdndSelection", False);
    for (int i = 0; i < times; ++i)
        XSetSelectionOwner(display, selection, window, CurrentTime);
    XSync(display, False);
    say("claimed");
    XCloseDisplay(display);
    return 0;
}

int grab()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const KeyCode d = XKeysymToKeycode(display, XK_d);
    for (const unsigned int locks : { 0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask) })
        XGrabKey(display, d, ControlMask | Mod1Mask | locks, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    say("grabbed");
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == KeyPress)
            say("pressed");
    }
}
}

int main(int argc, char* argv[])
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (!std::strcmp(mode, "drag") && argc > 2)
        return showWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (!std::strcmp(mode, "still"))
        return showWindow(argc, argv, std::nullopt);
    if (!std::strcmp(mode, "claim") && argc > 2)
        return claim(std::atoi(argv[2]));
    if (!std::strcmp(mode, "grab"))
        return grab();
    std::fprintf(stderr, "usage: x11_peer drag FILE | still | claim N | grab\n");
    return 2;
}
