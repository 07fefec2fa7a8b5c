/*
 * Fetches the clipboard in one format by acting as a small X client. read connects, makes an
 * unseen window, asks the owner to put the contents in a property of that window and waits for the
 * answer. take then fetches and deletes the property; when its type is INCR, that deletion starts
 * a run of pieces, each announced by a property event. next and nextEvent bound every wait by a
 * deadline. A refusal, a broken connection or a wait that runs out gives nothing, not a part of
 * the contents.
 */
#include "ClipboardReader.h"

#include <QtEndian>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <poll.h>

namespace {
using Clock = std::chrono::steady_clock;

// xcb hands out replies and events as malloc'd memory that the caller must free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The largest piece of a property read at once, in 32-bit units.
constexpr uint32_t pieceUnits = 1 << 20;

// The name under which the owner hands the contents over.
const QByteArray propertyName = "DOVREL_CLIPBOARD";

// Waits for the server's reply; the 0 has it create the atom when the name is new.
xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name)
{
    const Reply<xcb_intern_atom_reply_t> reply = owned(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The next event, or nothing once `deadline` has passed or the connection has broken.
Reply<xcb_generic_event_t> nextEvent(xcb_connection_t* connection, Clock::time_point deadline)
{
    for (;;) {
        // Events already received are handed out before the deadline is looked at. The loop comes
        // back here after poll, which may wake before a whole event has arrived.
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            return owned(event);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (xcb_connection_has_error(connection) || left <= 0)
            return owned<xcb_generic_event_t>(nullptr);
        pollfd socket { xcb_get_file_descriptor(connection), POLLIN, 0 };
        ::poll(&socket, 1, int(left));
    }
}

// The next event of `kind` that `wanted` accepts, or nothing as above.
template <typename Event>
Reply<Event> next(xcb_connection_t* connection, uint8_t kind, Clock::time_point deadline, const auto& wanted)
{
    for (;;) {
        Reply<xcb_generic_event_t> event = nextEvent(connection, deadline);
        if (!event)
            return owned<Event>(nullptr);
        // The top bit marks an event sent by another client, as the owner's answer is: it arrives
        // as 159, and masking gives XCB_SELECTION_NOTIFY, 31. Events that do not match are freed
        // and lost to later waits.
        if ((event->response_type & 0x7f) == kind && wanted(*reinterpret_cast<Event*>(event.get())))
            return owned(reinterpret_cast<Event*>(event.release()));
    }
}

// The property's whole value and type, read in pieces; the property is then deleted, which
// tells an owner sending in pieces to send the next one.
std::optional<QByteArray> take(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t& type)
{
    QByteArray value;
    for (uint32_t offset = 0;;) {
        const Reply<xcb_get_property_reply_t> reply = owned(xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, pieceUnits), nullptr));
        if (!reply)
            return std::nullopt;
        type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        value.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0)
            break;
        // The length is in bytes, the offset in 32-bit units: a full piece of 4194304 bytes moves
        // it by 1048576. While bytes remain after it, a piece is full, so the division leaves no
        // remainder.
        offset += uint32_t(length) / 4;
    }
    xcb_delete_property(connection, window, property);
    // The waits do not flush, so without this the deletion could stay in the buffer while the
    // owner waits for it.
    xcb_flush(connection);
    return value;
}

// Steps to the screen that xcb_connect named; null when the server has fewer screens.
xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screens.rem > 0 && number > 0; --number)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data : nullptr;
}
}

std::optional<QByteArray> ClipboardReader::read(const QString& format, std::chrono::milliseconds patience)
{
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, so the error is asked for separately, and
    // the object is released on every way out. Disconnecting also destroys the window.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    xcb_connection_t* connection = owner.get();
    xcb_screen_t* screen = xcb_connection_has_error(connection) ? nullptr : screenOf(connection, screenNumber);
    if (!screen)
        return std::nullopt;
    const xcb_window_t window = xcb_generate_id(connection);
    // Needed for the pieces: without this mask the server would not report new values of the
    // property. The owner's answer comes without it.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t property = atom(connection, propertyName);
    const xcb_atom_t incremental = atom(connection, "INCR");
    xcb_convert_selection(connection, window, atom(connection, "CLIPBOARD"), atom(connection, format.toLatin1()),
        property, XCB_CURRENT_TIME);
    xcb_flush(connection);

    const Reply<xcb_selection_notify_event_t> answer = next<xcb_selection_notify_event_t>(connection,
        XCB_SELECTION_NOTIFY, Clock::now() + patience,
        [&](const xcb_selection_notify_event_t& notify) { return notify.requestor == window; });
    // No property in the answer means that nobody owns the clipboard or that the owner cannot give
    // this format.
    if (!answer || answer->property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_atom_t type = XCB_ATOM_NONE;
    // For a transfer in pieces this also deletes the INCR property, which is the owner's signal to
    // begin.
    std::optional<QByteArray> value = take(connection, window, property, type);
    if (!value || type != incremental)
        return value;

    // Sent in pieces: the first value gives a lower bound of the size, then each new value
    // of the property is a piece, and an empty one ends.
    QByteArray whole;
    if (value->size() >= 4)
        whole.reserve(qFromLittleEndian<quint32>(value->constData()));
    for (;;) {
        // Each piece gets the full patience anew, so with 5 seconds, ten pieces arriving 4 seconds
        // apart are still read, in 40 seconds.
        const Reply<xcb_property_notify_event_t> change = next<xcb_property_notify_event_t>(connection,
            XCB_PROPERTY_NOTIFY, Clock::now() + patience, [&](const xcb_property_notify_event_t& notify) {
                // The deletions made by take raise property events too; the state tells them from
                // a new piece.
                return notify.window == window && notify.atom == property && notify.state == XCB_PROPERTY_NEW_VALUE;
            });
        if (!change)
            return std::nullopt;
        const std::optional<QByteArray> piece = take(connection, window, property, type);
        if (!piece)
            return std::nullopt;
        if (piece->isEmpty())
            return whole;
        whole += *piece;
    }
}
