#pragma once

#include <QAbstractNativeEventFilter>

#include <memory>
#include <optional>

class QMimeData;
class XDisplay;
struct xcb_selection_request_event_t;

// Keeps Qt from taking up a time another program made up. Qt keeps the latest event time it
// has seen and owns selections (the clipboard, a drag's data) at that time; the server
// ignores an owner change dated after its own clock. Some programs date their requests with
// other clocks (PCManFM: seconds since 1970), so every later copy or drag out would fail.
// Such a time is replaced by the latest one Qt has taken from the server.
class ForeignTimes : public QAbstractNativeEventFilter {
public:
    // For its lifetime, the program's own drag of `data` is under way: requests for the drag's
    // data dated ahead of the server are answered from `data`. Qt gives its drag's data only
    // to a request dated as its last position message, a time no filter can know.
    class OwnDrag {
    public:
        explicit OwnDrag(const QMimeData* data);
        ~OwnDrag();
        OwnDrag(const OwnDrag&) = delete;
        OwnDrag& operator=(const OwnDrag&) = delete;
    };

    ForeignTimes();
    ~ForeignTimes() override;

    // Filters the application's X events for the rest of the run; does nothing where Qt does
    // not draw through X.
    static void install();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool aheadOfServer(quint32 time);
    std::optional<quint32> serverTime();
    void answer(const xcb_selection_request_event_t& request);
    quint32 atom(const char* name) const;

    int inputOpcode = -1;
    int fixesEvent = -1;
    quint32 dragSelection = 0;
    // The latest time the server put on an event that Qt takes times from.
    quint32 latestEventTime = 0;
    // A connection of its own and a window on it, to read the server's clock.
    std::unique_ptr<XDisplay> clock;
    unsigned long clockWindow = 0;
    const QMimeData* dragData = nullptr;
};
