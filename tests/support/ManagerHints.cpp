/*
 * Reads window properties straight from the X server and decodes them as lists of 32-bit values.
 * The public methods open a short-lived connection for each call, turn the property's name into an
 * atom and pick fields by position, after checking the list's length. A missing property, an
 * unknown window or a failed connection ends as an empty list, which callers see as an absent
 * value, an empty list or 0.
 */
#include "ManagerHints.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// WM_NORMAL_HINTS: flags, then x, y, width, height, then the smallest and largest sizes.
constexpr uint32_t minimumGiven = 1 << 4;
constexpr uint32_t maximumGiven = 1 << 5;
// Positions in the list: flags are at 0 and x to height at 1 to 4, so the smallest size is at 5
// and 6, the largest at 7 and 8.
constexpr int minimumAt = 5;
constexpr int maximumAt = 7;
// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr uint32_t functionsGiven = 1 << 0;
constexpr uint32_t decorationsGiven = 1 << 1;

// Owns one connection to the display named by DISPLAY. It cannot be copied, since two owners would
// disconnect it twice.
struct Connection {
    Connection()
        : xcb(xcb_connect(nullptr, nullptr))
    {
    }
    ~Connection() { xcb_disconnect(xcb); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    xcb_connection_t* xcb;
};

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* xcb, const char* name)
{
    // The 1 asks only for an atom that already exists. An unknown name gives XCB_ATOM_NONE, for
    // which the property request fails and values() returns an empty list.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 1, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property; empty when the window does not have it.
QList<uint32_t> values(xcb_connection_t* xcb, quintptr window, xcb_atom_t property)
{
    // The 0 after the connection keeps the property in place. The read starts at offset 0 and
    // takes at most 1024 units of four bytes, so 4096 bytes.
    Reply reply(xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, xcb_window_t(window), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    // A property the window lacks still gets a reply, with format 0, so checking for null alone is
    // not enough.
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 36 bytes make 9 values. They are copied because the reply is freed
    // on return.
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

QList<uint32_t> values(quintptr window, const char* property)
{
    Connection connection;
    return values(connection.xcb, window, atom(connection.xcb, property));
}

std::optional<QSize> sizeAt(quintptr window, uint32_t given, int at)
{
    const QList<uint32_t> hints = values(window, "WM_NORMAL_HINTS");
    // Nine values are required even for the smallest size. The flag is checked too, because the
    // fields are there whether or not the window filled them in.
    if (hints.size() < maximumAt + 2 || !(hints[0] & given))
        return std::nullopt;
    return QSize(int(hints[at]), int(hints[at + 1]));
}
}

std::optional<ManagerHints::Motif> ManagerHints::motif(quintptr window)
{
    const QList<uint32_t> hints = values(window, "_MOTIF_WM_HINTS");
    if (hints.size() < 3)
        return std::nullopt;
    Motif motif;
    // Left unset without its flag, so a part not given stays distinct from one given as 0.
    if (hints[0] & functionsGiven)
        motif.functions = hints[1];
    if (hints[0] & decorationsGiven)
        motif.decorations = hints[2];
    return motif;
}

std::optional<QSize> ManagerHints::minimumSize(quintptr window)
{
    return sizeAt(window, minimumGiven, minimumAt);
}

std::optional<QSize> ManagerHints::maximumSize(quintptr window)
{
    return sizeAt(window, maximumGiven, maximumAt);
}

QByteArrayList ManagerHints::atoms(quintptr window, const char* property)
{
    Connection connection;
    QByteArrayList names;
    for (uint32_t each : values(connection.xcb, window, atom(connection.xcb, property))) {
        // One connection serves the list and its names, each name costing a round trip; an atom
        // without a name is skipped.
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
            xcb_get_atom_name_reply(connection.xcb, xcb_get_atom_name(connection.xcb, each), nullptr), &std::free);
        if (name)
            names.append(QByteArray(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

quintptr ManagerHints::transientFor(quintptr window)
{
    const QList<uint32_t> parent = values(window, "WM_TRANSIENT_FOR");
    return parent.isEmpty() ? 0 : parent.first();
}
