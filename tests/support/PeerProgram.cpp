/*
 * Starts desktop programs in isolation, finds their windows through Desktop and ends them together
 * with their helpers. The public starters differ only in arguments, window class and frame;
 * start() builds the environment, launches the program, waits for a window and places it. The
 * class stored there is what window() and waitForTitle() search by, so they are of use only after
 * a start. The process group made at launch is what the destructor signals.
 */
#include "PeerProgram.h"

#include "Desktop.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {
// Browsers take their time on a busy machine with two cores.
constexpr int waitMilliseconds = 60'000;

// No welcome pages, default-browser questions, updates, reports or network of their own.
const QByteArray firefoxPreferences = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.startup.firstrunSkipsHomepage", true);
user_pref("startup.homepage_welcome_url", "");
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("extensions.getAddons.cache.enabled", false);
user_pref("browser.newtabpage.enabled", false);
)";
}

bool PeerProgram::startFirefox(const QUrl& url)
{
    QFile preferences(settings.filePath(QStringLiteral("user.js")));
    if (!preferences.open(QIODevice::WriteOnly) || preferences.write(firefoxPreferences) != firefoxPreferences.size())
        return false;
    // Flushes the preferences to disk before Firefox reads the profile.
    preferences.close();
    // The null rectangle tells start() to leave the window where it is.
    return start(QStringLiteral("firefox"), { QStringLiteral("--no-remote"), QStringLiteral("--new-instance"), QStringLiteral("--profile"), settings.path(), url.toString() },
        QStringLiteral("^firefox"), QRect());
}

bool PeerProgram::startChromium(const QUrl& url, const QRect& frame)
{
    // A test runs as root in CI, where Chromium starts only without its sandbox; --test-type
    // keeps the warning about that off the page.
    return start(QStringLiteral("chromium"), { QStringLiteral("--no-sandbox"), QStringLiteral("--test-type"),
        QStringLiteral("--user-data-dir=") + settings.path(), QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-gpu"), QStringLiteral("--password-store=basic"), QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"), url.toString() },
        QStringLiteral("^chromium"), frame);
}

bool PeerProgram::startThunar(const QString& folder, const QRect& frame)
{
    return start(QStringLiteral("thunar"), { folder }, QStringLiteral("^thunar$"), frame);
}

bool PeerProgram::startPcmanfm(const QString& folder, const QRect& frame)
{
    return start(QStringLiteral("pcmanfm"), { folder }, QStringLiteral("^pcmanfm$"), frame);
}

bool PeerProgram::startMousepad(const QRect& frame)
{
    return start(QStringLiteral("mousepad"), { QStringLiteral("--disable-server") }, QStringLiteral("^mousepad$"), frame);
}

// Settings and caches stay in the test's folders, and no session bus is reached, so no
// instance of the same program started elsewhere answers for it. Its helper processes
// (a browser's renderers) share its process group, which ends with it.
bool PeerProgram::start(const QString& program, const QStringList& arguments, const QString& cls, const QRect& frame)
{
    // Must be set before the wait below, because window() looks for this class.
    windowClass = cls;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), settings.filePath(QStringLiteral("cache")));
    // Nothing listens at this path, so connecting to the bus fails instead of reaching the
    // session's own.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + settings.filePath(QStringLiteral("no-bus")));
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    // Together with GDK_BACKEND this keeps the program on X11, where xdotool and xprop can see its
    // window.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before the program is loaded. The kernel sends it SIGTERM if its parent
    // dies, and setpgid(0, 0) makes its process id the id of a new group, which the destructor
    // relies on.
    process.setChildProcessModifier([] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setpgid(0, 0);
    });
    process.start(program, arguments);
    // A started process is not enough: the window must be visible too. Each of the two waits has
    // its own limit, so a start can take up to twice waitMilliseconds.
    if (!process.waitForStarted(waitMilliseconds) || !QTest::qWaitFor([&] { return window().has_value(); }, waitMilliseconds))
        return false;
    if (frame.isNull())
        return true;
    const QString id = QString::number(*window());
    int code = -1;
    // One xdotool call resizes first and then moves; --sync makes it wait for each change to take
    // effect, so the caller can use the new place at once.
    Desktop::output(QStringLiteral("xdotool"), { QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QString::number(frame.width()),
        QString::number(frame.height()), QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QString::number(frame.x()), QString::number(frame.y()) }, &code);
    return code == 0;
}

PeerProgram::~PeerProgram()
{
    // Kept now because processId() returns 0 once the process has finished, while the group is
    // still needed below.
    const qint64 group = process.processId();
    // Covers a program that never started or has already ended. It also matters for kill(): a
    // group of 0 would signal the test's own process group.
    if (group <= 0)
        return;
    ::kill(pid_t(-group), SIGTERM);
    // SIGTERM gives the program ten seconds to close by itself before the whole group is killed.
    if (!process.waitForFinished(10'000))
        ::kill(pid_t(-group), SIGKILL);
    // Collects the killed program, so that it is gone before `settings` deletes the folder it was
    // using.
    process.waitForFinished(5000);
    // Helpers that outlived the program.
    ::kill(pid_t(-group), SIGKILL);
}

std::optional<quintptr> PeerProgram::window(const QString& title) const
{
    for (const quintptr window : Desktop::visibleWindows(windowClass)) {
        // Skips windows narrower than 100 pixels, and also one that vanished since the search,
        // whose width reads as 0.
        if (Desktop::placed(window).frame.width() < 100)
            continue;
        // An empty title takes the first window left without asking xprop. Otherwise `title` is
        // matched as plain, case-sensitive text anywhere in the line xprop prints.
        if (title.isEmpty() || Desktop::property(window, QStringLiteral("_NET_WM_NAME")).contains(title))
            return window;
    }
    return std::nullopt;
}

bool PeerProgram::waitForTitle(const QString& title) const
{
    // Searches the windows afresh on each try, so a window opened or retitled during the wait is
    // found.
    return QTest::qWaitFor([&] { return window(title).has_value(); }, waitMilliseconds);
}
