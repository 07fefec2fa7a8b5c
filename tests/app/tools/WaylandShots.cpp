// Photographs the real Dovrel in a Wayland session under a headless Mutter: the panel
// appearing while a native Wayland program drags a file, the drag held over the panel, the
// file dropped on it, and the main window. Rootless Xwayland has no root window to read,
// so the pictures come from Mutter's screen cast through PipeWire.
// Usage: wayland-shots FOLDER   (run through tests/isolated; needs pipewire, wireplumber,
// gst-launch-1.0 and GStreamer's pipewire, pngenc and videoconvert elements)

#include "ChildProcess.h"
#include "Compositor.h"
#include "DragToShelfSetup.h"
#include "Peer.h"
#include "RemotePointer.h"
#include "RunningDovrel.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {
constexpr int waitMilliseconds = 20'000;
const QString service = QStringLiteral("org.gnome.Mutter.ScreenCast");

bool fail(const char* what)
{
    std::fprintf(stderr, "wayland-shots: %s\n", what);
    return false;
}

// A screen cast of the whole monitor, pointer drawn in. Mutter ends it when its caller's
// connection goes, so it keeps one of its own.
class ScreenCast : public QObject {
    Q_OBJECT

public:
    ScreenCast()
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screen-cast")))
    {
    }

    ~ScreenCast() override
    {
        if (!session.isEmpty())
            bus.call(QDBusMessage::createMethodCall(service, session, service + QStringLiteral(".Session"), QStringLiteral("Stop")));
        QDBusConnection::disconnectFromBus(QStringLiteral("screen-cast"));
    }

    bool start()
    {
        const QDBusReply<QDBusObjectPath> created = bus.call(
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/ScreenCast"), service, QStringLiteral("CreateSession"))
            << QVariantMap());
        if (!created.isValid())
            return false;
        session = created.value().path();
        // An empty connector is the primary monitor; cursor mode 1 draws the pointer in.
        QDBusMessage record = QDBusMessage::createMethodCall(service, session, service + QStringLiteral(".Session"), QStringLiteral("RecordMonitor"));
        record << QString() << QVariantMap { { QStringLiteral("cursor-mode"), QVariant::fromValue(1U) } };
        const QDBusReply<QDBusObjectPath> stream = bus.call(record);
        if (!stream.isValid()
            || !bus.connect(service, stream.value().path(), service + QStringLiteral(".Stream"), QStringLiteral("PipeWireStreamAdded"), this,
                SLOT(added(uint))))
            return false;
        const QDBusMessage started = bus.call(QDBusMessage::createMethodCall(service, session, service + QStringLiteral(".Session"), QStringLiteral("Start")));
        return started.type() == QDBusMessage::ReplyMessage && QTest::qWaitFor([this] { return node != 0; }, waitMilliseconds);
    }

    // One frame of the stream as a PNG file.
    bool shoot(const QString& file) const
    {
        QProcess gst;
        gst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gst.start(QStringLiteral("gst-launch-1.0"),
            { QStringLiteral("-q"), QStringLiteral("pipewiresrc"), QStringLiteral("path=%1").arg(node), QStringLiteral("num-buffers=1"), QStringLiteral("!"),
                QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"), QStringLiteral("filesink"),
                QStringLiteral("location=") + file });
        const bool done = gst.waitForFinished(waitMilliseconds) && gst.exitStatus() == QProcess::NormalExit && gst.exitCode() == 0;
        if (!done)
            gst.kill();
        std::printf("%s\n", qPrintable(file));
        return done && QFileInfo(file).size() > 0;
    }

private slots:
    void added(uint id) { node = id; }

private:
    QDBusConnection bus;
    QString session;
    uint node = 0;
};

class Shots {
public:
    explicit Shots(const QString& folder)
        : folder(folder)
    {
    }

    bool run()
    {
        if (!startPipeWire())
            return fail("PipeWire did not start");
        if (!cast.start())
            return fail("the screen cast did not start");
        if (!pointer.start())
            return fail("the remote pointer did not start");
        wayland = std::make_unique<Peer>(QStringLiteral(WAYLAND_PEER), QStringList { setup.file, QStringLiteral("a text") }, Compositor::waylandClient());
        if (!wayland->waitFor("ready", waitMilliseconds) || !setup.start())
            return fail("the Wayland program or Dovrel did not start");
        if (!startDrag() || !QTest::qWaitFor(DragToShelfSetup::panelShown, waitMilliseconds))
            return fail("the drag brought no panel up");
        if (!shoot("1-panel-appears"))
            return false;
        const QPoint centre = RunningDovrel::panelFrame().center();
        if (!pointer.glideTo(centre) || !pointer.moveTo(centre + QPoint(0, 5)) || !wayland->waitFor("accepted") || !shoot("2-drag-over-panel"))
            return fail("the drag did not reach the panel");
        if (!pointer.release() || !wayland->waitFor("done")
            || !QTest::qWaitFor([this] { return RunningDovrel::command({ QStringLiteral("list") }) == setup.kept(); }, waitMilliseconds))
            return fail("the drop did not land");
        QTest::qWait(500);
        if (!shoot("3-dropped"))
            return false;
        RunningDovrel::command({});
        if (!QTest::qWaitFor(RunningDovrel::mainWindowShown, waitMilliseconds))
            return fail("the main window did not come up");
        QTest::qWait(1000);
        return shoot("4-main-window");
    }

    ~Shots() { setup.stop(); }

private:
    // Both in the session's runtime folder and on its bus, where Mutter looks for them.
    bool startPipeWire()
    {
        for (ChildProcess* daemon : { &pipewire, &wireplumber })
            daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pipewire.start(QStringLiteral("pipewire"), {});
        const QString socket = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("pipewire-0"));
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, waitMilliseconds))
            return false;
        // Links the stream to its reader.
        wireplumber.start(QStringLiteral("wireplumber"), {});
        return wireplumber.waitForStarted(waitMilliseconds);
    }

    // The program says where the pointer is once it has seen it; a drag starts in its left quarter.
    bool startDrag()
    {
        const QPoint at(100, 400);
        const QByteArray arrived = "at " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y());
        return pointer.moveUntil(at, [&] { return wayland->waitFor(arrived, 200).has_value(); }) && pointer.press()
            && pointer.glideTo(at + QPoint(60, 10), 10) && wayland->waitFor("exec");
    }

    bool shoot(const char* name) { return cast.shoot(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))) || fail("no picture"); }

    QString folder;
    ChildProcess pipewire;
    ChildProcess wireplumber;
    DragToShelfSetup setup;
    RemotePointer pointer;
    ScreenCast cast;
    std::unique_ptr<Peer> wayland;
};
}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wayland-shots FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    Compositor compositor;
    if (!QDir().mkpath(folder) || !compositor.start()) {
        fail("the folder cannot be made or the headless compositor did not start");
        return 1;
    }
    QCoreApplication app(argc, argv);
    Shots shots(folder);
    return shots.run() ? 0 : 1;
}

#include "WaylandShots.moc"
