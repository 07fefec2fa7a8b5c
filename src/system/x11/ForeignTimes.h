#pragma once

#include <QAbstractNativeEventFilter>

#include <memory>
#include <optional>

class XDisplay;

// Keeps Qt from taking up a time another program made up. Qt keeps the latest event time it
// has seen and owns selections (the clipboard, a drag's data) at that time; the server
// ignores an owner change dated after its own clock. Some programs date their requests with
// other clocks (PCManFM: seconds since 1970), so every later copy or drag out would fail.
// Such a time is replaced by the latest one Qt has taken from the server; such a request for
// the program's drag is answered from the drag's data, since Qt gives it only to a request
// dated as its last position message, a time no filter can know.
class ForeignTimes : public QAbstractNativeEventFilter {
public:
    ForeignTimes();
    ~ForeignTimes() override;

    // Filters the application's X events for the rest of the run; does nothing where Qt does
    // not draw through X.
    static void install();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool aheadOfServer(quint32 time);
    std::optional<quint32> serverTime();

    int inputOpcode = -1;
    int fixesEvent = -1;
    // The latest time the server put on an event that Qt takes times from.
    quint32 latestEventTime = 0;
    // A connection of its own and a window on it, to read the server's clock.
    std::unique_ptr<XDisplay> clock;
    unsigned long clockWindow = 0;
};
