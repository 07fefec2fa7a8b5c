#include "Desktop.h"
#include "Peer.h"
#include "Preferences.h"
#include "RunningDovrel.h"
#include "WindowManager.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// The real `dovrel` under the window managers people run, each on an X server of its own:
// where the panel shows, that it stays above the window the user works in without taking
// the keyboard from it, that it is on every desktop, that a drag brings it and the drop
// lands, and that its key shows and hides it. With DOVREL_SHOTS naming a folder, the
// screen with the panel under each is saved there.
namespace {
using Kind = WindowManager::Kind;

constexpr int waitMilliseconds = 20'000;
// The screen is 1280 by 1024; the panel, 240 by 380, keeps 12 from its right edge.
const QRect atTheEdge(1280 - 12 - 240, (1024 - 380) / 2, 240, 380);
// Where the program the user drags from goes, and the one that covers the right edge.
const QRect draggerPlace(40, 60, 400, 300);
const QRect coverPlace(600, 0, 680, 1024);

QString windowId(quintptr window)
{
    return QString::number(window);
}

// i3 makes its workspaces as they are asked for and drops them when left empty: desktop
// `desktop` there is workspace number `desktop` + 1, and the current one is named in the
// workspaces i3 reports.
bool switchToDesktop(Kind kind, int desktop)
{
    if (kind == Kind::I3) {
        const QByteArray number = QByteArray::number(desktop + 1);
        return Desktop::output(QStringLiteral("i3-msg"), { QStringLiteral("workspace"), QStringLiteral("number"), QString::fromLatin1(number) }).contains("true")
            && QTest::qWaitFor([&] {
                   const QJsonArray workspaces = QJsonDocument::fromJson(Desktop::output(QStringLiteral("i3-msg"), { QStringLiteral("-t"), QStringLiteral("get_workspaces") })).array();
                   for (const QJsonValue& workspace : workspaces)
                       if (workspace[QStringLiteral("focused")].toBool())
                           return workspace[QStringLiteral("num")].toInt() == desktop + 1;
                   return false;
               }, waitMilliseconds);
    }
    const QByteArray current = "= " + QByteArray::number(desktop);
    return xdotool({ QStringLiteral("set_desktop"), QString::number(desktop) }) && QTest::qWaitFor([&] {
        return Desktop::output(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP") }).trimmed().endsWith(current);
    }, waitMilliseconds);
}

bool panelShown()
{
    return RunningDovrel::panel().has_value();
}

// True when `holds` stayed true for `milliseconds`: the way to see that nothing undoes it.
bool keeps(const std::function<bool()>& holds, int milliseconds)
{
    return holds() && !QTest::qWaitFor([&] { return !holds(); }, milliseconds);
}

// Window managers with title bars keep them on the screen, so the window itself may end up
// a little lower and shorter than asked.
bool moveWindow(quintptr window, const QRect& place)
{
    const auto moved = [&] {
        const QRect frame = Desktop::placed(window).frame;
        return frame.x() == place.x() && frame.width() == place.width() && frame.y() >= place.y() && frame.y() < place.y() + 50
            && frame.height() > place.height() - 50;
    };
    return xdotool({ QStringLiteral("windowsize"), windowId(window), QString::number(place.width()), QString::number(place.height()),
               QStringLiteral("windowmove"), windowId(window), QString::number(place.x()), QString::number(place.y()) })
        && QTest::qWaitFor(moved, waitMilliseconds);
}

// Clicks `window` at `point`, as a user does before working in it; true once it has the
// keyboard focus.
bool clickWindow(quintptr window, QPoint point)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1") })
        && QTest::qWaitFor([&] { return Desktop::focusedWindow() == window; }, waitMilliseconds);
}

// One window manager's screen, with the program the user drags from and one that covers
// the right edge of the screen, started the first time a test asks for it.
struct Screen {
    XServer server;
    WindowManager manager;
    std::unique_ptr<Peer> dragger;
    std::unique_ptr<Peer> cover;
    quintptr draggerWindow = 0;
    quintptr coverWindow = 0;

    Kind kind;

    explicit Screen(Kind kind)
        : manager(kind)
        , kind(kind)
    {
    }

    bool start(const QString& file)
    {
        if (!server.start() || !manager.start()) {
            qWarning("no window manager");
            return false;
        }
        // Four desktops, where the window manager starts with fewer.
        const auto fourDesktops = [] {
            return Desktop::output(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_NUMBER_OF_DESKTOPS") }).trimmed().endsWith("= 4");
        };
        // i3 makes its workspaces as they are asked for.
        if (kind != Kind::I3 && (!xdotool({ QStringLiteral("set_num_desktops"), QStringLiteral("4") }) || !QTest::qWaitFor(fourDesktops, waitMilliseconds))) {
            qWarning("not four desktops");
            return false;
        }
        dragger = std::make_unique<Peer>(QStringList { QStringLiteral("drag"), file });
        draggerWindow = placeWindowOf(*dragger, draggerPlace);
        // Under i3 the covering window is tiled, so it fills the whole screen, below the
        // windows that float: the program the user drags from and the panel.
        cover = std::make_unique<Peer>(QStringList { QStringLiteral("still") });
        coverWindow = placeWindowOf(*cover, kind == Kind::I3 ? std::nullopt : std::optional(coverPlace));
        return draggerWindow && coverWindow;
    }

    // Moves the other program's window, once shown, to `place`; the window, or 0. It is
    // clicked first, as a user would, so the window manager is done placing it when it is
    // moved; a window manager may still place it elsewhere than the program saw at first.
    static quintptr placeWindowOf(Peer& peer, const std::optional<QRect>& place)
    {
        const quintptr window = peer.waitUntilShown() ? peer.window() : 0;
        const auto viewable = [&] { return Desktop::placed(window).viewable; };
        if (!window || !QTest::qWaitFor(viewable, waitMilliseconds) || !clickWindow(window, Desktop::placed(window).frame.center())
            || (place && !moveWindow(window, *place))) {
            const QRect frame = Desktop::placed(window).frame;
            qWarning("window %llu not placed: at %d,%d %dx%d", quint64(window), frame.x(), frame.y(), frame.width(), frame.height());
            return 0;
        }
        return window;
    }

    void use() const { qputenv("DISPLAY", server.display().toLatin1()); }
};
}

Q_DECLARE_METATYPE(WindowManager::Kind)

class TestPanelUnderWindowManagers : public QObject {
    Q_OBJECT

    // Not under the temporary folder, whose files the shelf keeps copies of.
    QTemporaryDir folder { QDir::home().filePath(QStringLiteral("Documents-XXXXXX")) };
    QString file;
    std::map<Kind, std::unique_ptr<Screen>> screens;
    Screen* screen = nullptr;
    std::unique_ptr<RunningDovrel> dovrel;

    bool startDovrel()
    {
        dovrel = std::make_unique<RunningDovrel>();
        return dovrel->start({ QStringLiteral("--background") });
    }

    // The user works in the covering window.
    bool workInCover() { return clickWindow(screen->coverWindow, coverPlace.center()); }

    // The panel is where it belongs, above the window the user works in, which keeps the
    // keyboard; for a moment, since a window manager may still be placing it.
    bool shownWell()
    {
        std::optional<quintptr> panel;
        if (!QTest::qWaitFor([&] { return (panel = RunningDovrel::panel()).has_value(); }, waitMilliseconds))
            return false;
        const auto well = [&] {
            const QList<quintptr> stacking = Desktop::stacking();
            return Desktop::placed(*panel).frame == atTheEdge && stacking.indexOf(*panel) > stacking.indexOf(screen->coverWindow)
                && stacking.contains(screen->coverWindow) && Desktop::focusedWindow() == screen->coverWindow;
        };
        if (QTest::qWaitFor(well, waitMilliseconds) && keeps(well, 500))
            return true;
        const QRect frame = Desktop::placed(*panel).frame;
        qWarning("panel at %d,%d %dx%d, stacking %d over %d, focus on %llu, not %llu", frame.x(), frame.y(), frame.width(),
            frame.height(), int(Desktop::stacking().indexOf(*panel)), int(Desktop::stacking().indexOf(screen->coverWindow)),
            quint64(Desktop::focusedWindow()), quint64(screen->coverWindow));
        return false;
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<Kind>("kind");
        // The key that shows or hides the shelf: xfwm4 keeps Ctrl+Alt+D among its default
        // shortcuts (it shows the desktop), so Dovrel takes the next one there.
        QTest::addColumn<QString>("shelfKey");
        const QString ctrlAltD = QStringLiteral("ctrl+alt+d");
        QTest::newRow("openbox") << Kind::Openbox << ctrlAltD;
        QTest::newRow("Mutter") << Kind::Mutter << ctrlAltD;
        QTest::newRow("KWin") << Kind::KWin << ctrlAltD;
        QTest::newRow("xfwm4") << Kind::Xfwm4 << QStringLiteral("ctrl+alt+shift+d");
        QTest::newRow("i3") << Kind::I3 << ctrlAltD;
    }

    void initTestCase()
    {
        file = folder.filePath(QStringLiteral("report.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("a file to drag\n");
    }

    void init()
    {
        QFETCH_GLOBAL(Kind, kind);
        const QByteArray test = QTest::currentTestFunction();
        if (kind != Kind::I3 && test == "mainWindowFitsItsTile")
            QSKIP("only a tiling window manager sizes the main window itself");
        std::unique_ptr<Screen>& made = screens[kind];
        if (!made) {
            made = std::make_unique<Screen>(kind);
            // The display is set as the server starts, so the programs started on it go there.
            QVERIFY2(made->start(file), qPrintable(WindowManager::name(kind) + QStringLiteral(" could not be set up")));
        }
        screen = made.get();
        screen->use();
        Preferences::open().clear();
        QVERIFY(startDovrel());
        QVERIFY(workInCover());
    }

    void cleanup()
    {
        xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
        QVERIFY(switchToDesktop(screen->kind, 0));
        dovrel.reset();
    }

    void cleanupTestCase()
    {
        screens.clear();
    }

    // Shown and hidden again and again: each showing is placed anew, by the window manager
    // too, and states it was given before are gone.
    void shownAtTheEdgeAboveWithoutFocus()
    {
        for (int showing = 0; showing < 3; ++showing) {
            RunningDovrel::command({ QStringLiteral("show") });
            QVERIFY(shownWell());
            const quintptr panel = *RunningDovrel::panel();
            QCOMPARE(Desktop::property(panel, QStringLiteral("WM_TRANSIENT_FOR")), QStringLiteral("WM_TRANSIENT_FOR:  not found."));
            const QString states = Desktop::property(panel, QStringLiteral("_NET_WM_STATE"));
            for (const QString& state : { QStringLiteral("_NET_WM_STATE_ABOVE"), QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"),
                     QStringLiteral("_NET_WM_STATE_SKIP_PAGER") })
                QVERIFY2(states.contains(state), qPrintable(states));
            QVERIFY2(!states.contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION")), qPrintable(states));
            if (const QByteArray shots = qgetenv("DOVREL_SHOTS"); !shots.isEmpty() && showing == 0)
                Desktop::output(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"),
                    QString::fromLocal8Bit(shots) + u'/' + WindowManager::name(screen->kind) + QStringLiteral("-panel.png") });
            RunningDovrel::command({ QStringLiteral("hide") });
            QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
        }
    }

    // Compositing managers (Mutter, KWin) keep the windows of other desktops mapped, so what
    // counts is the desktop each is on.
    void onEveryDesktop()
    {
        const QString everyDesktop = QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295");
        for (int showing = 0; showing < 2; ++showing) {
            RunningDovrel::command({ QStringLiteral("show") });
            QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
            const quintptr panel = *RunningDovrel::panel();
            QTRY_COMPARE(Desktop::property(panel, QStringLiteral("_NET_WM_DESKTOP")), everyDesktop);
            QCOMPARE(Desktop::property(screen->coverWindow, QStringLiteral("_NET_WM_DESKTOP")), QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 0"));
            QVERIFY(switchToDesktop(screen->kind, 2));
            QVERIFY(Desktop::placed(panel).viewable);
            QCOMPARE(Desktop::property(panel, QStringLiteral("_NET_WM_DESKTOP")), everyDesktop);
            QVERIFY(switchToDesktop(screen->kind, 0));
            RunningDovrel::command({ QStringLiteral("hide") });
            QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
        }
    }

    void dragShowsItAndTheDropLands()
    {
        QVERIFY(clickWindow(screen->draggerWindow, draggerPlace.center()));
        QVERIFY(screen->dragger->dragFrom(draggerPlace.center()));
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        const quintptr panel = *RunningDovrel::panel();
        QTRY_COMPARE_WITH_TIMEOUT(Desktop::placed(panel).frame, atTheEdge, waitMilliseconds);
        QCOMPARE(Desktop::focusedWindow(), screen->draggerWindow);

        // The panel takes the drag once the pointer has moved over it.
        const QPoint centre = atTheEdge.center();
        QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(centre.x() - 20), QString::number(centre.y()),
            QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()) }));
        QVERIFY(screen->dragger->waitFor("accepted"));
        QVERIFY(releaseAt(centre) && screen->dragger->waitFor("done"));
        const QByteArray kept = "file\treport.txt\t" + file.toUtf8() + "\n";
        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), kept, waitMilliseconds);
        QCOMPARE(Desktop::focusedWindow(), screen->draggerWindow);
    }

    // Shown again at once after hiding, before the window manager may have withdrawn it:
    // still on every desktop, above, at the edge.
    void shownAgainAtOnce()
    {
        const QString everyDesktop = QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295");
        for (int showing = 0; showing < 5; ++showing) {
            RunningDovrel::command({ QStringLiteral("show") });
            QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
            const quintptr panel = *RunningDovrel::panel();
            QTRY_COMPARE_WITH_TIMEOUT(Desktop::property(panel, QStringLiteral("_NET_WM_DESKTOP")), everyDesktop, waitMilliseconds);
            QVERIFY(shownWell());
            // Hidden and shown again by two requests in a row, as quickly as they come.
            RunningDovrel::command({ QStringLiteral("toggle") });
            RunningDovrel::command({ QStringLiteral("toggle") });
            QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
            QTRY_COMPARE_WITH_TIMEOUT(Desktop::property(panel, QStringLiteral("_NET_WM_DESKTOP")), everyDesktop, waitMilliseconds);
            QVERIFY(keeps([&] { return Desktop::property(panel, QStringLiteral("_NET_WM_DESKTOP")) == everyDesktop; }, 500));
            RunningDovrel::command({ QStringLiteral("hide") });
            QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
        }
    }

    // i3 gives the main window the tile it has, narrower than the window's smallest size
    // here; the window takes it, so every control is on the screen (what shows of them in a
    // tile that narrow is tst_MainWindow's part).
    void mainWindowFitsItsTile()
    {
        int code = -1;
        RunningDovrel::command({}, &code);
        QCOMPARE(code, 0);
        QTRY_VERIFY_WITH_TIMEOUT(RunningDovrel::mainWindowShown(), waitMilliseconds);
        quintptr window = 0;
        for (const quintptr shown : Desktop::visibleWindows(QStringLiteral("^dovrel$")))
            if (Desktop::windowType(shown) == QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"))
                window = shown;
        QVERIFY(window);
        QVERIFY(QTest::qWaitFor([&] { return Desktop::focusedWindow() == window; }, waitMilliseconds));
        Desktop::output(QStringLiteral("i3-msg"), { QStringLiteral("resize"), QStringLiteral("set"), QStringLiteral("width"), QStringLiteral("420"), QStringLiteral("px") });
        const auto tiled = [&] {
            const QRect placed = Desktop::placed(window).frame;
            return placed.width() <= 430 && placed.width() >= 400 && placed.right() < 1280 && placed.height() > 900;
        };
        const bool fits = QTest::qWaitFor(tiled, waitMilliseconds) && keeps(tiled, 500);
        const QRect placed = Desktop::placed(window).frame;
        QVERIFY2(fits, qPrintable(QStringLiteral("at %1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
        if (const QByteArray shots = qgetenv("DOVREL_SHOTS"); !shots.isEmpty())
            Desktop::output(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(shots) + QStringLiteral("/i3-main-window.png") });
    }

    void hotKeyShowsAndHides()
    {
        QFETCH_GLOBAL(QString, shelfKey);
        QVERIFY(xdotool({ QStringLiteral("key"), shelfKey }));
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        QVERIFY(shownWell());
        QVERIFY(xdotool({ QStringLiteral("key"), shelfKey }));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TestPanelUnderWindowManagers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelUnderWindowManagers.moc"
