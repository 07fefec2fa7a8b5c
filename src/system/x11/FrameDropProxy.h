#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>
#include <QtGlobal>

// Lets drag sources that know the window stack only from their own cache find a window the
// moment the window manager frames it. Chromium follows the stack through structure events
// and counts a window as shown only once it saw it mapped; a window mapped inside a brand-new
// frame is mapped before Chromium watches the frame, so Chromium drops onto whatever lies
// beneath. The frame itself it does see, and takes it as a target once it has a name and
// Chromium knows its true size: the frame gets a name, names the window as the proxy that
// takes its drags, and has its shape read again whenever its size changes.
class FrameDropProxy : public QAbstractNativeEventFilter {
public:
    // Follows `window` into every frame the window manager puts it in, for the object's
    // lifetime; does nothing where Qt does not draw through X.
    explicit FrameDropProxy(quintptr window);
    FrameDropProxy(const FrameDropProxy&) = delete;
    FrameDropProxy& operator=(const FrameDropProxy&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void framed(quintptr frame);
    void reshaped();

    quintptr window;
    // The window manager's frame around the window; none while it has none.
    quintptr frame = 0;
    // The frame's size when its shape was last read again.
    QSize readSize;
};
