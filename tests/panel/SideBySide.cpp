/*
 * Splits the X screen into a left and a right RandR monitor and holds the display connection open
 * to preserve them. start() fills halves and then asks the server for its monitors, so success
 * rests on the server's answer rather than on the requests having been sent.
 */
#include "SideBySide.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

SideBySide::~SideBySide()
{
    if (display)
        XCloseDisplay(display);
}

bool SideBySide::start()
{
    display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1)
        return false;
    const RROutput output = resources->outputs[0];
    XRRFreeScreenResources(resources);

    // A 1280-pixel screen gives halves starting at 0 and 640; an odd width leaves its last column
    // in neither.
    const int width = DisplayWidth(display, DefaultScreen(display)) / 2;
    const int height = DisplayHeight(display, DefaultScreen(display));
    const char* names[2] = { "LEFT", "RIGHT" };
    for (int i = 0; i < 2; ++i) {
        halves[i] = QRect(i * width, 0, width, height);
        // The left monitor takes the output, so the server's own monitor over the whole
        // screen goes away.
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 0 ? 1 : 0);
        monitor->name = XInternAtom(display, names[i], False);
        monitor->primary = i == 0;
        monitor->x = halves[i].x();
        monitor->y = 0;
        monitor->width = width;
        monitor->height = height;
        // Millimetres at 96 dots per inch: 640 pixels make 169.
        monitor->mwidth = width * 254 / 960;
        monitor->mheight = height * 254 / 960;
        if (i == 0)
            monitor->outputs[0] = output;
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    XRRFreeMonitors(monitors);
    return count == 2;
}
