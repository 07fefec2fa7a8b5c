/*
 * Starts the bus and then a headless Mutter, learns its X11 and Wayland display names from its
 * log, and points this process's environment at them. The variables are set only once both names
 * and the X authority file are found, so programs started afterwards inherit a usable display.
 * Waiting for the names also serves as waiting for Mutter to be ready.
 */
#include "Compositor.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace {
constexpr int waitMilliseconds = 20'000;

bool xAnswers()
{
    QProcess probe;
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(QStringLiteral("xdpyinfo"), {});
    return probe.waitForFinished(waitMilliseconds) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}
}

bool Compositor::start()
{
    return bus.start() && startMutter();
}

bool Compositor::startMutter()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed from Mutter's copy only, so that it does not pick up the display of a session the
    // tests run in.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    mutter.setProcessEnvironment(environment);
    mutter.setStandardOutputFile(QProcess::nullDevice());
    mutter.setStandardErrorFile(logFolder.filePath(QStringLiteral("mutter.log")));
    mutter.start(QStringLiteral("mutter"), { QStringLiteral("--wayland"), QStringLiteral("--headless"), QStringLiteral("--virtual-monitor"),
        QStringLiteral("%1x%2").arg(width).arg(height) });
    if (!mutter.waitForStarted(waitMilliseconds))
        return false;
    // "Using public X11 display :1, (using :2 for managed services)"
    const QString display = logged(QStringLiteral("Using public X11 display ")).section(u',', 0, 0);
    // "Using Wayland display name 'wayland-0'"
    const QString wayland = logged(QStringLiteral("Using Wayland display name ")).remove(u'\'');
    // The file name ends in a varying part, hence the pattern, and starts with a dot, hence
    // QDir::Hidden.
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const QStringList authority = runtime.entryList({ QStringLiteral(".mutter-Xwaylandauth.*") }, QDir::Files | QDir::Hidden);
    if (display.isEmpty() || wayland.isEmpty() || authority.isEmpty())
        return false;
    qputenv("DISPLAY", display.toLatin1());
    qputenv("WAYLAND_DISPLAY", wayland.toLatin1());
    qputenv("XAUTHORITY", runtime.filePath(authority.first()).toLocal8Bit());
    qunsetenv("QT_QPA_PLATFORM");
    // Xwayland comes on demand; the first client waits for it.
    return xAnswers();
}

QString Compositor::logged(const QString& label)
{
    QString value;
    QFile log(logFolder.filePath(QStringLiteral("mutter.log")));
    // Polls the whole log again as it grows. A Mutter that has exited ends the wait early with an
    // empty value, instead of after the full 20 seconds. The match runs to the next space, so it
    // can include punctuation such as the comma in ":1,", which the caller strips.
    const bool said = QTest::qWaitFor([&] {
        if (!log.isOpen() && !log.open(QIODevice::ReadOnly))
            return false;
        log.seek(0);
        const QString text = QString::fromLocal8Bit(log.readAll());
        const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("(\\S+)")).match(text);
        value = match.captured(1);
        return match.hasMatch() || mutter.state() == QProcess::NotRunning;
    }, waitMilliseconds);
    return said ? value : QString();
}

QProcessEnvironment Compositor::waylandClient()
{
    // Copied at the time of the call, so start() has to have succeeded first for WAYLAND_DISPLAY
    // to name this compositor.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // Mutter leaves the frame to the client; without one the window fills the screen exactly.
    environment.insert(QStringLiteral("QT_WAYLAND_DISABLE_WINDOWDECORATION"), QStringLiteral("1"));
    return environment;
}
