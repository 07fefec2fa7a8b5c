#pragma once

#include <QByteArrayList>
#include <QSize>

#include <cstdint>
#include <optional>

// What a window tells the window manager about itself, read from the test's X server over
// an xcb connection of its own, as the window manager reads it.
class ManagerHints {
public:
    // _MOTIF_WM_HINTS; a part the window leaves out allows everything.
    struct Motif {
        enum Function : uint32_t { Resize = 1 << 1, Move = 1 << 2, Minimise = 1 << 3, Maximise = 1 << 4, Close = 1 << 5 };
        enum Decoration : uint32_t { Title = 1 << 3, MinimiseButton = 1 << 5, MaximiseButton = 1 << 6 };
        std::optional<uint32_t> functions;
        std::optional<uint32_t> decorations;
    };

    static std::optional<Motif> motif(quintptr window);
    // The smallest and largest size of WM_NORMAL_HINTS, where the window gives them.
    static std::optional<QSize> minimumSize(quintptr window);
    static std::optional<QSize> maximumSize(quintptr window);
    // The names of the atoms a property lists: _NET_WM_WINDOW_TYPE, or the
    // _NET_WM_ALLOWED_ACTIONS the window manager puts on the window it manages.
    static QByteArrayList atoms(quintptr window, const char* property);
    // WM_TRANSIENT_FOR; 0 when absent.
    static quintptr transientFor(quintptr window);
};
