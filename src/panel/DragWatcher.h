#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class DragMonitor;
class PanelControl;
class Store;

// Brings the panel up when a drag-and-drop starts anywhere, and takes an automatically
// shown panel down again after a release that left the current shelf empty. A drag from
// outside the X server (a Wayland program) shows no release: its empty panel goes once the
// drag has left it, or once the drag has gone on for a while without coming over it.
class DragWatcher : public QObject {
    Q_OBJECT

public:
    using Delay = std::chrono::milliseconds;
    // Runs a job after a delay on the main thread; tests replace it to run jobs themselves.
    using Schedule = std::function<void(Delay, std::function<void()>)>;

    static constexpr Delay firstCheck { 1500 };
    static constexpr Delay laterChecks { 1000 };
    static constexpr int maximumTries = 120;
    // How long a drag from outside may take to come over the panel before an empty panel
    // counts as unused.
    static constexpr Delay outsideDragLimit { 4000 };

    DragWatcher(Store& store, DragMonitor& drags, PanelControl& panel, Schedule schedule = {},
        QObject* parent = nullptr);

    // Begins watching; does nothing once watching, and may be called again when the desktop
    // offered no way to watch the first time.
    void start();

    // A drag from outside the X server has begun, or has reached the screen's edge.
    void draggedFromOutside();
    // A drag-and-drop came over the panel (`over`), or left it or dropped there.
    void dragOverPanel(bool over);

private:
    void pressed();
    void dragged();
    void released();
    void hideIfStillEmpty(Delay after, int tries);
    void check(int tries, int forDrag);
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
    bool overPanel = false;
    // Counts the drags from outside; a check left from an earlier one does not cut a
    // newer one short.
    int outsideDrags = 0;
};
