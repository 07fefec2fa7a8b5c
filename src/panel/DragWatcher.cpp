#include "DragWatcher.h"

#include "DragMonitor.h"
#include "PanelControl.h"
#include "Preferences.h"
#include "Store.h"

#include <QTimer>

DragWatcher::DragWatcher(Store& store, DragMonitor& drags, PanelControl& panel, Schedule schedule, QObject* parent)
    : QObject(parent)
    , store(store)
    , drags(drags)
    , panel(panel)
    , schedule(std::move(schedule))
    , countAtPress(drags.changeCount())
{
    if (!this->schedule)
        this->schedule = [this](Delay delay, std::function<void()> job) { QTimer::singleShot(delay, this, std::move(job)); };
}

void DragWatcher::start()
{
    if (started || !drags.start())
        return;
    started = true;
    connect(&drags, &DragMonitor::pressed, this, &DragWatcher::pressed);
    connect(&drags, &DragMonitor::dragged, this, &DragWatcher::dragged);
    connect(&drags, &DragMonitor::released, this, &DragWatcher::released);
    connect(&drags, &DragMonitor::draggedFromOutside, this, &DragWatcher::draggedFromOutside);
}

void DragWatcher::pressed()
{
    countAtPress = drags.changeCount();
    shownThisPress = false;
    dragging = false;
}

// Decides once per press, at the first sign that a drag-and-drop began.
void DragWatcher::dragged()
{
    if (shownThisPress || drags.changeCount() == countAtPress)
        return;
    shownThisPress = true;
    dragging = true;
    if (showOnDrag() && !panel.isVisible())
        panel.show(true);
}

void DragWatcher::released()
{
    dragging = false;
    if (panel.autoShown())
        hideIfStillEmpty(firstCheck, 0);
}

// Its end is never seen, so the time it has had to reach the panel stands in for a release.
void DragWatcher::draggedFromOutside()
{
    ++outsideDrags;
    if (showOnDrag() && !panel.isVisible())
        panel.show(true);
    if (panel.autoShown())
        hideIfStillEmpty(outsideDragLimit, 0);
}

// Leaving the panel, or dropping there, ends what the drag can do for it, as a release does.
void DragWatcher::dragOverPanel(bool over)
{
    overPanel = over;
    if (!over && panel.autoShown())
        hideIfStillEmpty(firstCheck, 0);
}

void DragWatcher::hideIfStillEmpty(Delay after, int tries)
{
    schedule(after, [this, tries, forDrag = outsideDrags] { check(tries, forDrag); });
}

// A drop still being read may yet fill the shelf, so the check waits for it, up to a point.
// A new drag may already be heading for the panel, or be over it; it is not taken away
// under the pointer.
void DragWatcher::check(int tries, int forDrag)
{
    if (!panel.autoShown() || dragging || overPanel || forDrag != outsideDrags)
        return;
    const Shelf shelf = store.shelf();
    if (!shelf.items.isEmpty() || shelf.pinned)
        return;
    if (store.loading() <= 0)
        panel.hide();
    else if (tries < maximumTries)
        hideIfStillEmpty(laterChecks, tries + 1);
}

// Only a stored false turns it off; the settings file keeps no types, so a false written
// there reads back as the text "false".
bool DragWatcher::showOnDrag()
{
    const QVariant value = Preferences::open().value(Preferences::showOnDrag);
    const bool storedFalse = (value.typeId() == QMetaType::Bool && !value.toBool())
        || (value.typeId() == QMetaType::QString && value.toString() == QLatin1String("false"));
    return !storedFalse;
}
