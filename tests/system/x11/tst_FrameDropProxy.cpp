/*
 * Checks what FrameDropProxy does to the frame a window manager puts around its window, looking
 * from a second connection to the same X server. Both tests create the proxy first, then make a
 * frame, put the window into it and let it grow. The proxy works on the program's connection while
 * the test's event loop runs, so results are polled with a time limit. One test leaves the frame
 * without a shape of its own and expects the drag source to learn the new size; the other sets a
 * shape and expects it to survive.
 */
#include "FrameDropProxy.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <optional>

namespace {
constexpr int waitMilliseconds = 5000;
const QSize windowSize(240, 380);

// The test's own connection plays the window manager, which frames the window at 1 × 1 and
// sizes the frame later, and a drag source that keeps its own copy of the frame's shape: read
// when it first sees the frame and again only when told the shape changed.
struct FramingPeer {
    FramingPeer()
        : display(XOpenDisplay(nullptr))
    {
        int errorBase = 0;
        // The server assigns extension event numbers at run time. ShapeNotify is the first event
        // of this extension, so the base is the event type itself.
        XShapeQueryExtension(display, &shapeEvent, &errorBase);
    }
    ~FramingPeer() { XCloseDisplay(display); }

    // Has to come before the other methods, which all work on `frame`. Without a shape of its own
    // the frame keeps the default one, which follows its size.
    void makeFrame(std::optional<QRect> ownShape)
    {
        frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        if (ownShape) {
            XRectangle rectangle { short(ownShape->x()), short(ownShape->y()), static_cast<unsigned short>(ownShape->width()),
                static_cast<unsigned short>(ownShape->height()) };
            XShapeCombineRectangles(display, frame, ShapeBounding, 0, 0, &rectangle, 1, ShapeSet, Unsorted);
        }
        // Selected before the first reading, so a change made in between still leaves a notice in
        // the queue.
        XShapeSelectInput(display, frame, ShapeNotifyMask);
        bounding = shape(ShapeBounding);
        input = shape(ShapeInput);
    }

    void frameAndGrow(quintptr window)
    {
        XReparentWindow(display, window, frame, 0, 0);
        XMapWindow(display, window);
        XResizeWindow(display, frame, windowSize.width(), windowSize.height());
        XMapWindow(display, frame);
        // Returns only when the server has carried out all of the above, so the frame has its full
        // size from here on.
        XSync(display, False);
    }

    // Takes what has arrived and never waits for more, so it can be called repeatedly while
    // polling. Only a notice renews a copy; a resize without one leaves the old size in place,
    // which is what the tests look for.
    void readNotices()
    {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != shapeEvent)
                continue;
            const int kind = reinterpret_cast<const XShapeEvent&>(event).kind;
            (kind == ShapeBounding ? bounding : input) = shape(kind);
        }
    }

    QRect shape(int kind) const
    {
        int count = 0, ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(display, frame, kind, &count, &ordering);
        // The bounding box of all rectangles. An unshaped 1 × 1 frame gives (0, 0, 1, 1), and no
        // rectangles at all give a null QRect.
        QRect whole;
        for (int i = 0; i < count; ++i)
            whole |= QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        if (rectangles)
            XFree(rectangles);
        return whole;
    }

    // Tells a shape that was set from the default one, which shape() cannot do, since it gets a
    // rectangle for both.
    bool shaped() const
    {
        Bool boundingShaped = False, clipShaped = False;
        int x = 0, y = 0, clipX = 0, clipY = 0;
        unsigned int width = 0, height = 0, clipWidth = 0, clipHeight = 0;
        XShapeQueryExtents(display, frame, &boundingShaped, &x, &y, &width, &height, &clipShaped, &clipX, &clipY, &clipWidth, &clipHeight);
        return boundingShaped;
    }

    // Chromium takes a window with a name, even an empty one, as a target.
    bool named() const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Asks for zero length, as only the type matters: it stays None when the property does not
        // exist, and an empty name still has a type.
        XGetWindowProperty(display, frame, XA_WM_NAME, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
        if (data)
            XFree(data);
        return type != None;
    }

    Window proxyOf(Window window) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window proxy = None;
        // A missing property or one of another type also returns Success, but with no items, so
        // the count decides. Xlib hands 32-bit items over as longs, which is why the data can be
        // read as a Window.
        if (XGetWindowProperty(display, window, XInternAtom(display, "XdndProxy", False), 0, 1, False, XA_WINDOW, &type, &format, &count,
                &after, &data)
                == Success
            && count == 1)
            proxy = *reinterpret_cast<const Window*>(data);
        if (data)
            XFree(data);
        return proxy;
    }

    Display* display;
    int shapeEvent = 0;
    Window frame = None;
    // The drag source's copy of the frame's shapes.
    QRect bounding;
    QRect input;
};
}

class TestFrameDropProxy : public QObject {
    Q_OBJECT

private slots:
    void frameSeenEarlyIsSeenAtItsSize();
    void frameShapedByTheWindowManagerStaysSo();
};

void TestFrameDropProxy::frameSeenEarlyIsSeenAtItsSize()
{
    QWindow window;
    window.resize(windowSize);
    // winId() creates the X window without showing it; the peer maps it later, inside the frame.
    FrameDropProxy proxy(window.winId());
    FramingPeer peer;
    peer.makeFrame(std::nullopt);
    QCOMPARE(peer.bounding, QRect(0, 0, 1, 1));

    peer.frameAndGrow(window.winId());
    const QRect whole(QPoint(0, 0), windowSize);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     peer.readNotices();
                     // Both copies start at 1 × 1 and must reach 240 × 380, each through a notice
                     // of its own kind.
                     return peer.bounding == whole && peer.input == whole;
                 },
                 waitMilliseconds),
        qPrintable(QStringLiteral("the drag source still sees %1 × %2").arg(peer.bounding.width()).arg(peer.bounding.height())));
    // The notices must come without leaving a fixed shape behind, which would no longer follow the
    // frame's size.
    QVERIFY(!peer.shaped());
    QVERIFY(peer.named());
    QCOMPARE(peer.proxyOf(peer.frame), Window(window.winId()));
    // Under XDND a proxy window must name itself as well, or drag sources ignore the frame's
    // property.
    QCOMPARE(peer.proxyOf(window.winId()), Window(window.winId()));
}

void TestFrameDropProxy::frameShapedByTheWindowManagerStaysSo()
{
    QWindow window;
    window.resize(windowSize);
    FrameDropProxy proxy(window.winId());
    FramingPeer peer;
    // Smaller than the 240 × 380 frame, so a shape reset to the whole frame would show.
    const QRect ownShape(0, 0, 200, 300);
    peer.makeFrame(ownShape);

    peer.frameAndGrow(window.winId());
    // The property shows that the proxy has dealt with this frame; before that, an unchanged shape
    // would prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return peer.proxyOf(peer.frame) == Window(window.winId()); }, waitMilliseconds));
    // Lets the server finish what the program has sent so far, so a late change of shape would be
    // seen below.
    QGuiApplication::sync();
    peer.readNotices();
    QCOMPARE(peer.shape(ShapeBounding), ownShape);
    QCOMPARE(peer.bounding, ownShape);
}

DOVREL_X11_TEST_MAIN(QGuiApplication, TestFrameDropProxy)
#include "tst_FrameDropProxy.moc"
