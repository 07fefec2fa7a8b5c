#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct _XDisplay;

// A second X client, reading on its own thread the events `select` asked it for and noting
// when each of the kind it returned arrived.
class BareClient {
public:
    using Clock = std::chrono::steady_clock;
    // Asks the display for the events wanted; returns the type of those to note.
    using Select = std::function<int(_XDisplay*)>;

    explicit BareClient(const Select& select);
    ~BareClient();
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    // When the first event of the kind came at or after `start`.
    std::optional<Clock::time_point> firstAfter(Clock::time_point start);

private:
    void watch();

    _XDisplay* display;
    int type = -1;
    std::atomic<bool> stop = false;
    std::mutex mutex;
    std::vector<Clock::time_point> changes;
    std::thread thread;
};
