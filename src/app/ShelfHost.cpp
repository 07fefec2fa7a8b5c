/*
 * Builds a shelf view and ties a conversations object to it, so callers handle a single widget.
 */
#include "ShelfHost.h"

#include "ShelfConversations.h"
#include "ShelfView.h"

ShelfView* ShelfHost::make(Store& store, Intake& intake, std::function<void()> onClose, QWidget* parent)
{
    auto* view = new ShelfView(store, intake, std::move(onClose), parent);
    // Owned by the view.
    new ShelfConversations(*view, store);
    return view;
}
