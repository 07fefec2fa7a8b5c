#pragma once

#include "DragMonitor.h"

#include <memory>

class XDisplay;
union _XEvent;

// The drag pasteboard on X11. Every drag-and-drop begins by taking ownership of the
// XdndSelection; XFixes reports each such change (also when the owner stays the same),
// and XInput2 raw events (2.1 or later, delivered even while the dragging program holds
// the pointer grab) report the left button anywhere. In a Wayland session the compositor
// takes the XdndSelection as a Wayland program's drag begins, while the button stays
// unseen.
class DragPasteboard : public DragMonitor {
    Q_OBJECT

public:
    explicit DragPasteboard(QObject* parent = nullptr);
    ~DragPasteboard() override;

    static DragPasteboard& shared();

    bool start() override;
    qint64 changeCount() const override { return count; }

private:
    bool watch(XDisplay& display);
    void handle(_XEvent& event);
    void ownerChanged(unsigned long owner);
    void buttonPressed();
    void buttonReleased();
    bool pointerInOwnWindow();

    std::unique_ptr<XDisplay> display;
    int fixesEventBase = 0;
    int inputOpcode = 0;
    unsigned long selection = 0;
    qint64 count = 0;
    bool leftDown = false;
    // The current press began in one of the program's own windows.
    bool ownPress = false;
    // Drags may come from programs the X server does not serve.
    bool waylandSession = false;
};
