#include "WindowManager.h"

#include "Desktop.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr int waitMilliseconds = 30'000;

// A window manager names a window of its own on the root window once it has taken the
// screen over, and names that window on itself too.
bool managing()
{
    const QRegularExpression id(QStringLiteral("# (0x[0-9a-f]+)"));
    const QString check = QStringLiteral("_NET_SUPPORTING_WM_CHECK");
    const QString onRoot = QString::fromLocal8Bit(Desktop::output(QStringLiteral("xprop"), { QStringLiteral("-root"), check }));
    const QString window = id.match(onRoot).captured(1);
    return !window.isEmpty()
        && id.match(QString::fromLocal8Bit(Desktop::output(QStringLiteral("xprop"), { QStringLiteral("-id"), window, check }))).captured(1) == window;
}

// Openbox names itself before it listens for windows and drops the requests to map one
// that come in between; it runs its start-up command once it listens, and that command
// marks the root window.
const QString startedMark = QStringLiteral("_DOVREL_TEST_WM_STARTED");

bool started(WindowManager::Kind kind)
{
    return kind != WindowManager::Kind::Openbox
        || Desktop::output(QStringLiteral("xprop"), { QStringLiteral("-root"), startedMark }).contains(" = 1");
}
}

QString WindowManager::name(Kind kind)
{
    switch (kind) {
    case Kind::Openbox:
        return QStringLiteral("openbox");
    case Kind::Mutter:
        return QStringLiteral("Mutter");
    case Kind::KWin:
        return QStringLiteral("KWin");
    case Kind::Xfwm4:
        return QStringLiteral("xfwm4");
    case Kind::I3:
        return QStringLiteral("i3");
    }
    return {};
}

QStringList WindowManager::command() const
{
    switch (kind) {
    case Kind::Openbox:
        return { QStringLiteral("openbox"), QStringLiteral("--startup"),
            QStringLiteral("xprop -root -f %1 32c -set %1 1").arg(startedMark) };
    case Kind::Mutter:
        return { QStringLiteral("mutter"), QStringLiteral("--x11"), QStringLiteral("--replace") };
    case Kind::KWin:
        return { QStringLiteral("kwin_x11"), QStringLiteral("--replace") };
    case Kind::Xfwm4:
        return { QStringLiteral("xfwm4"), QStringLiteral("--replace") };
    case Kind::I3:
        return { QStringLiteral("i3"), QStringLiteral("-c"), settings.filePath(QStringLiteral("config")) };
    }
    return {};
}

// The services started on the bus as they are asked for (xfconfd, kglobalaccel) do not end
// when it does; they are in its process group, which ends with the window manager.
WindowManager::~WindowManager()
{
    if (bus.state() != QProcess::NotRunning)
        ::kill(-pid_t(bus.processId()), SIGTERM);
}

bool WindowManager::startSessionBus()
{
    bus.setChildProcessModifier([] {
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    bus.setProgram(QStringLiteral("dbus-daemon"));
    bus.setArguments({ QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    bus.setStandardErrorFile(QProcess::nullDevice());
    bus.start();
    if (!bus.waitForStarted(waitMilliseconds))
        return false;
    QByteArray address;
    while (!address.endsWith('\n')) {
        if (!bus.waitForReadyRead(waitMilliseconds))
            return false;
        address += bus.readAllStandardOutput();
    }
    busAddress = QString::fromLatin1(address.trimmed());
    return true;
}

bool WindowManager::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (kind == Kind::Mutter || kind == Kind::KWin || kind == Kind::Xfwm4) {
        if (!startSessionBus())
            return false;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    }
    if (kind == Kind::I3) {
        // Not the system's configuration, which starts a bar, a screen locker and a wizard
        // asking for a configuration of the user's own.
        QFile config(settings.filePath(QStringLiteral("config")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("# i3 config file (v4)\n"
                     "font pango:monospace 8\n"
                     "focus_follows_mouse no\n"
                     "for_window [class=\"^x11_peer$\" title=\"^x11_peer drag$\"] floating enable\n");
    }
    const QStringList line = command();
    process.setProgram(line.first());
    process.setArguments(line.mid(1));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    return process.waitForStarted(waitMilliseconds)
        && QTest::qWaitFor([this] { return process.state() == QProcess::Running && managing() && started(kind); }, waitMilliseconds);
}
