#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class DragMonitor;
class PanelControl;
class Store;

// Brings the panel up when a drag-and-drop starts anywhere, and takes an automatically
// shown panel down again after a release that left the current shelf empty.
class DragWatcher : public QObject {
    Q_OBJECT

public:
    using Delay = std::chrono::milliseconds;
    // Runs a job after a delay on the main thread; tests replace it to run jobs themselves.
    using Schedule = std::function<void(Delay, std::function<void()>)>;

    static constexpr Delay firstCheck { 1500 };
    static constexpr Delay laterChecks { 1000 };
    static constexpr int maximumTries = 120;

    DragWatcher(Store& store, DragMonitor& drags, PanelControl& panel, Schedule schedule = {},
        QObject* parent = nullptr);

    // Begins watching; does nothing once watching, and may be called again when the desktop
    // offered no way to watch the first time.
    void start();

private:
    void pressed();
    void dragged();
    void released();
    void hideIfStillEmpty(Delay after, int tries);
    void check(int tries);
    static bool showOnDrag();

    Store& store;
    DragMonitor& drags;
    PanelControl& panel;
    Schedule schedule;
    bool started = false;
    qint64 countAtPress;
    bool shownThisPress = false;
    // A drag-and-drop of the present press is under way; its release checks again.
    bool dragging = false;
};
