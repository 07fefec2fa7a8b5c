#pragma once

#include <functional>

class Intake;
class ShelfView;
class Store;
class QWidget;

// The shelf as each host shows it: the view with its confirmations, selection bar, dialogs
// and preview. The panel and the main window each make their own.
class ShelfHost {
public:
    // `onClose` hides the host; without it the view has no hide button.
    static ShelfView* make(Store& store, Intake& intake, std::function<void()> onClose = {}, QWidget* parent = nullptr);
};
