/*
 * Holds a keyboard grab on a connection opened for it while the object lives, and turns presses of
 * Escape into queued calls.
 */
#include "DragKeyboard.h"

#include "XDisplay.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>

DragKeyboard::DragKeyboard(std::function<void()> escape, QObject* parent)
    : QObject(parent)
    , escape(std::move(escape))
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    display = XDisplay::open([this](XEvent& event) { handle(event); });
    if (!display)
        return;
    Display* x = display->get();
    escapeKey = XKeysymToKeycode(x, XK_Escape);
    // Without the grab the display is dropped, so the destructor has nothing to release.
    if (XGrabKeyboard(x, display->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        display.reset();
    else
        XFlush(x);
}

DragKeyboard::~DragKeyboard()
{
    if (!display)
        return;
    XUngrabKeyboard(display->get(), CurrentTime);
    XFlush(display->get());
}

void DragKeyboard::handle(XEvent& event)
{
    if (event.type != KeyPress || event.xkey.keycode != escapeKey)
        return;
    // Queued, so `escape` runs after this handler has returned; calls still waiting when the
    // object goes are dropped.
    QMetaObject::invokeMethod(this, [this] { escape(); }, Qt::QueuedConnection);
}
