/*
 * Keeps a copy of a drag's data and serves it to X clients that ask for the drag selection. offer
 * fills `answers`, keyed by format atom, before the drag starts. Requests come in through
 * nativeEventFilter, or from ForeignTimes through answerFromKept; answer has give write the data
 * to the requestor's property and then sends the notice. Losing the selection empties the table,
 * and with an empty table requests are left to Qt.
 */
#include "DragSelection.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// What a property may hold in one request: its header takes 24 bytes.
qsizetype largestProperty(xcb_connection_t* connection)
{
    // The limit counts units of four bytes: 65535 units leave 65535 * 4 - 24 = 262116 bytes for
    // the data.
    return qsizetype(xcb_get_maximum_request_length(connection)) * 4 - 24;
}
}

DragSelection& DragSelection::shared()
{
    static DragSelection selection;
    return selection;
}

void DragSelection::offer(const QMimeData& data)
{
    // Set up once, at the first drag under X. Without an X connection nothing is kept, so no
    // request is ever answered from here.
    if (!connection) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return;
        connection = x11->connection();
        selection = atom("XdndSelection");
        targets = atom("TARGETS");
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qGuiApp->installNativeEventFilter(this);
    }
    // Formats of the previous drag must not be offered along with the new ones.
    answers.clear();
    // The formats Qt lists for the drag, each with the data Qt would give.
    for (const QString& format : data.formats())
        keep(format.toLatin1(), data.data(format));
    if (data.hasText()) {
        const QString text = data.text();
        keep("UTF8_STRING", text.toUtf8());
        // Latin-1 cannot hold every character; UTF8_STRING above carries the text in full.
        keep("STRING", text.toLatin1());
        keep("TEXT", text.toLatin1());
    }
    const QList<QUrl> urls = data.urls();
    if (!urls.isEmpty()) {
        if (!answers.contains(atom("text/x-moz-url"))) {
            const QString first = urls.first().toString(QUrl::FullyEncoded) + u'\n';
            keep("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(first.utf16()), first.size() * 2));
        }
        if (!data.hasText())
            keep("text/plain", data.data(QStringLiteral("text/uri-list")));
    }
}

xcb_atom_t DragSelection::atom(const QByteArray& name) const
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void DragSelection::keep(const QByteArray& format, const QByteArray& bytes)
{
    // A later value for the same format replaces the earlier one.
    answers.insert(atom(format), bytes);
}

bool DragSelection::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (answers.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_SELECTION_REQUEST:
        // True stops the event here, so Qt does not answer the same request as well.
        return answerFromKept(*static_cast<const xcb_selection_request_event_t*>(message));
    case XCB_SELECTION_CLEAR:
        // Another client has taken the selection, or it was given up, so the data is stale. Qt
        // still gets the event for its own bookkeeping.
        if (static_cast<const xcb_selection_clear_event_t*>(message)->selection == selection)
            answers.clear();
        return false;
    default:
        return false;
    }
}

bool DragSelection::answerFromKept(const xcb_selection_request_event_t& request) const
{
    if (answers.isEmpty() || request.selection != selection)
        return false;
    // True even when the format was refused: the requestor has had its answer either way.
    answer(request);
    return true;
}

void DragSelection::answer(const xcb_selection_request_event_t& request) const
{
    // Clients older than the conventions name no property: the target serves as one.
    const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    // Time, selection and target are echoed so that the requestor can match the answer to its
    // request.
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // The data has to be in place before the notice is sent, since the requestor reads the
    // property on receiving it. No property in the notice means refusal.
    notify.property = give(request, property) ? property : xcb_atom_t(XCB_ATOM_NONE);
    xcb_send_event(connection, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

bool DragSelection::give(const xcb_selection_request_event_t& request, xcb_atom_t property) const
{
    if (request.target == targets) {
        // The list names TARGETS itself too. Its length counts 32-bit atoms, so five kept formats
        // make 6 entries, 24 bytes; the data below is counted in single bytes.
        QList<xcb_atom_t> list = answers.keys();
        list.append(targets);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, uint32_t(list.size()),
            list.constData());
        return true;
    }
    const auto found = answers.constFind(request.target);
    // More than one request could carry is refused rather than cut.
    if (found == answers.cend() || found->size() > largestProperty(connection))
        return false;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8, uint32_t(found->size()),
        found->constData());
    return true;
}
