#include "PanelWindowHints.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace {
// A connection of the test's own, to look at what the program asked of the server.
struct Observer {
    Observer()
        : display(XOpenDisplay(nullptr))
    {
    }
    ~Observer()
    {
        if (display)
            XCloseDisplay(display);
    }

    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    QList<unsigned long> property(Window window, const char* name, Atom type) const
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QList<unsigned long> values;
        if (XGetWindowProperty(display, window, atom(name), 0, 1024, False, type, &actualType, &format, &count, &after, &data) == Success
            && actualType == type && format == 32)
            // Xlib widens 32-bit items to longs, with their sign.
            for (unsigned long i = 0; i < count; ++i)
                values.append(reinterpret_cast<const unsigned long*>(data)[i] & 0xFFFFFFFF);
        if (data)
            XFree(data);
        return values;
    }

    Display* display;
};

// The states asked for, in their order, but those `already` there.
QList<unsigned long> panelStates(const Observer& observer, const QList<QByteArray>& already = {})
{
    QList<unsigned long> states;
    for (const char* name : { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" })
        if (!already.contains(name))
            states.append(observer.atom(name));
    return states;
}
}

class TestPanelWindowHints : public QObject {
    Q_OBJECT

private slots:
    void everyDesktopBeforeMapping();
    void keepsStatesSetBefore();
    void keptThroughMapping();
    void compositing();
    void asksToTakeTheAttentionMarkOff();
    void takeFocus();
};

void TestPanelWindowHints::everyDesktopBeforeMapping()
{
    QWindow window;
    PanelWindowHints::prepareForMapping(window.winId());
    PanelWindowHints::prepareForMapping(window.winId());
    // Until the program's own connection is synchronized, the test's may be ahead of it.
    QGuiApplication::sync();
    Observer observer;
    QCOMPARE(observer.property(window.winId(), "_NET_WM_DESKTOP", XA_CARDINAL), QList<unsigned long> { 0xFFFFFFFF });
    QCOMPARE(observer.property(window.winId(), "_NET_WM_STATE", XA_ATOM), panelStates(observer));
    QCOMPARE(observer.property(window.winId(), "_NET_WM_WINDOW_TYPE", XA_ATOM),
        QList<unsigned long> { observer.atom("_NET_WM_WINDOW_TYPE_UTILITY") });
}

void TestPanelWindowHints::keepsStatesSetBefore()
{
    QWindow window;
    window.create();
    QGuiApplication::sync();
    Observer observer;
    const Atom above = observer.atom("_NET_WM_STATE_ABOVE");
    XChangeProperty(observer.display, window.winId(), observer.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&above), 1);
    XSync(observer.display, False);
    PanelWindowHints::prepareForMapping(window.winId());
    QGuiApplication::sync();
    QCOMPARE(observer.property(window.winId(), "_NET_WM_STATE", XA_ATOM), (QList<unsigned long> { above }) + panelStates(observer, { "_NET_WM_STATE_ABOVE" }));
}

// Qt adds its own states when it maps a window; without a window manager to take the
// property over, what the server holds then is what a window manager would read.
void TestPanelWindowHints::keptThroughMapping()
{
    QWindow window;
    window.setFlag(Qt::WindowDoesNotAcceptFocus);
    window.resize(100, 100);
    PanelWindowHints::prepareForMapping(window.winId());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QGuiApplication::sync();
    Observer observer;
    QCOMPARE(observer.property(window.winId(), "_NET_WM_STATE", XA_ATOM), panelStates(observer));
    QCOMPARE(observer.property(window.winId(), "_NET_WM_DESKTOP", XA_CARDINAL), QList<unsigned long> { 0xFFFFFFFF });
    QCOMPARE(observer.property(window.winId(), "_NET_WM_WINDOW_TYPE", XA_ATOM),
        QList<unsigned long> { observer.atom("_NET_WM_WINDOW_TYPE_UTILITY") });
    QCOMPARE(observer.property(window.winId(), "WM_TRANSIENT_FOR", XA_WINDOW), QList<unsigned long> {});
}

void TestPanelWindowHints::compositing()
{
    QVERIFY(!PanelWindowHints::compositing());
    // A compositing manager announces itself by owning this selection.
    Observer compositor;
    const Window owner = XCreateSimpleWindow(compositor.display, DefaultRootWindow(compositor.display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(compositor.display, compositor.atom("_NET_WM_CM_S0"), owner, CurrentTime);
    XSync(compositor.display, False);
    QVERIFY(PanelWindowHints::compositing());

    XDestroyWindow(compositor.display, owner);
    XSync(compositor.display, False);
    QVERIFY(!PanelWindowHints::compositing());
}

// What a window manager hears: it takes requests about its windows' states on the root
// window, as the one client that redirects the root window's children.
void TestPanelWindowHints::asksToTakeTheAttentionMarkOff()
{
    Observer manager;
    XSelectInput(manager.display, DefaultRootWindow(manager.display), SubstructureRedirectMask);
    XSync(manager.display, False);
    QWindow window;
    PanelWindowHints::wantsNoAttention(window.winId());
    // Qt sends requests of its own about the window's states.
    XEvent event {};
    const auto aboutAttention = [&] {
        while (XCheckTypedEvent(manager.display, ClientMessage, &event))
            if (event.xclient.message_type == manager.atom("_NET_WM_STATE")
                && Atom(event.xclient.data.l[1]) == manager.atom("_NET_WM_STATE_DEMANDS_ATTENTION"))
                return true;
        return false;
    };
    QVERIFY(QTest::qWaitFor(aboutAttention, 5000));
    QCOMPARE(event.xclient.window, Window(window.winId()));
    const long remove = 0;
    QCOMPARE(event.xclient.data.l[0], remove);
}

void TestPanelWindowHints::takeFocus()
{
    QWindow window;
    window.setFlag(Qt::WindowDoesNotAcceptFocus);
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(PanelWindowHints::takeFocus(window.winId()));
    QGuiApplication::sync();
    Observer observer;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(observer.display, &focus, &revert);
    QCOMPARE(focus, Window(window.winId()));
}

DOVREL_X11_TEST_MAIN(QGuiApplication, TestPanelWindowHints)
#include "tst_PanelWindowHints.moc"
