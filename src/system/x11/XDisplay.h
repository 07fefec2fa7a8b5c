#pragma once

#include <QObject>

#include <functional>
#include <memory>

struct _XDisplay;
union _XEvent;

// A connection of the program's own to the X server, read on the main thread whenever
// events arrive. Qt's connection is left alone: event masks and the input extension's
// version are kept per client, so selecting raw input or grabbing keys there would change
// what Qt itself receives.
class XDisplay : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(_XEvent&)>;

    // Connects to the display DISPLAY names; absent where there is none.
    static std::unique_ptr<XDisplay> open(Handler handler);
    // Qt's own connection, for requests about Qt's windows; null where Qt has no X11
    // display (the offscreen platform offers the interface with none behind it).
    static _XDisplay* ofQt();
    ~XDisplay() override;

    _XDisplay* get() const { return display; }
    unsigned long root() const;
    // Runs `requests` and waits for the server's answers; false when it refused any.
    bool accepts(const std::function<void()>& requests);

private:
    XDisplay(_XDisplay* display, Handler handler);
    void readEvents();
    void readQueuedEventsLater();

    _XDisplay* display;
    Handler handler;
};
