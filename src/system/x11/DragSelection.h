#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>

#include <xcb/xproto.h>

class QMimeData;

// The data of the program's last drag out, for the programs whose requests Qt's drag source
// refuses: Qt answers only requests it can match to its drop by time or window, and never the
// list of formats. In a Wayland session the compositor carries an X11 drag into Wayland
// programs (Mutter's bridge) and asks for the list and then the data, each time with the time
// at which it saw the owner change and from a window of its own; every such request is
// answered here. Elsewhere only those dated by another clock are (see ForeignTimes).
class DragSelection : public QAbstractNativeEventFilter {
public:
    static DragSelection& shared();

    // Keeps `data`'s formats for the drag about to start, until the next drag or until the
    // program no longer owns the drag's selection.
    void offer(const QMimeData& data);

    // Answers `request` from the kept data if it asks for the drag's data; false otherwise.
    bool answerFromKept(const xcb_selection_request_event_t& request) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    DragSelection() = default;
    xcb_atom_t atom(const QByteArray& name) const;
    void keep(const QByteArray& format, const QByteArray& bytes);
    void answer(const xcb_selection_request_event_t& request) const;
    bool give(const xcb_selection_request_event_t& request, xcb_atom_t property) const;

    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    // Each format's data, the format also being the type it is given as.
    QHash<xcb_atom_t, QByteArray> answers;
};
