// The panel on a private X server with a window manager (openbox), two monitors side by
// side and another program whose window has the keyboard focus.
#include "Desktop.h"
#include "PanelRoot.h"
#include "Peer.h"
#include "ShelfPanel.h"
#include "SideBySide.h"
#include "Store.h"
#include "XServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

QString windowId(quintptr window)
{
    return QString::number(window);
}

// The window manager takes the pointer over a moment after it was asked, and only moves
// that come after that count, from where the pointer was when the program asked; so the
// pointer is nudged until the window is where it should be.
bool windowFollows(quintptr window, QPoint pointer, const QRect& expected)
{
    return QTest::qWaitFor([&] { return pointerTo(pointer + QPoint(1, 0)) && pointerTo(pointer) && Desktop::placed(window).frame == expected; }, 5000);
}

// Counts the pointer's presses and moves that reach the program.
struct PointerEvents : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        moves += event->type() == QEvent::MouseMove;
        return false;
    }
    int presses = 0;
    int moves = 0;
};

bool clickAt(QPoint point)
{
    return pointerTo(point) && xdotool({ QStringLiteral("click"), QStringLiteral("1") });
}
}

class TestPanelOnX11 : public QObject {
    Q_OBJECT

public:
    explicit TestPanelOnX11(const SideBySide& monitors)
        : monitors(monitors)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aboveWithoutTakingFocus();
    void onEveryDesktop();
    void atRightEdgeOfMonitorUnderPointer_data();
    void atRightEdgeOfMonitorUnderPointer();
    void focusOnlyForTextField();
    void neverSmallerThanMinimum();
    void hideAndShowKeepSizeAndContent();
    void movedByDraggingEmptyPart();
    void resizedFromEdge();

private:
    const SideBySide& monitors;
    // Shows the panel and waits until the server shows it.
    bool showPanel(bool automatic);
    bool pressAndMove(QPoint start, QPoint step, int steps);
    quintptr panelWindow() const { return panel->window()->winId(); }

    QTemporaryDir dir;
    std::unique_ptr<Peer> other;
    quintptr otherWindow = 0;
    std::unique_ptr<Store> store;
    std::unique_ptr<ShelfPanel> panel;
    QLabel* label = nullptr;
    QLineEdit* field = nullptr;
};

void TestPanelOnX11::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    other = std::make_unique<Peer>(QStringList { QStringLiteral("still") });
    QVERIFY(other->waitFor("ready"));
    // The window manager gives a new window the focus.
    QTRY_VERIFY(Desktop::focusedWindow() > 1);
    otherWindow = Desktop::focusedWindow();
    store = std::make_unique<Store>(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("items")));
}

void TestPanelOnX11::init()
{
    panel = std::make_unique<ShelfPanel>();
    panel->setStore(*store);
    panel->setContent([this](Store&, std::function<void()>) {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        label = new QLabel(QStringLiteral("Drop files here"));
        label->setMinimumHeight(80);
        field = new QLineEdit;
        layout->addWidget(label);
        layout->addWidget(field);
        layout->addStretch();
        return content;
    });
    QVERIFY(xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId(otherWindow) }));
    QTRY_COMPARE(Desktop::focusedWindow(), otherWindow);
    QVERIFY(pointerTo(monitors.right().center()));
}

void TestPanelOnX11::cleanup()
{
    panel.reset();
}

bool TestPanelOnX11::showPanel(bool automatic)
{
    panel->show(automatic);
    return QTest::qWaitFor([&] { return Desktop::placed(panelWindow()).viewable; }, 5000);
}

void TestPanelOnX11::aboveWithoutTakingFocus()
{
    QVERIFY(showPanel(true));
    QVERIFY(panel->autoShown());
    QCOMPARE(Desktop::focusedWindow(), otherWindow);
    QVERIFY(Desktop::stacking().indexOf(panelWindow()) > Desktop::stacking().indexOf(otherWindow));

    // Raised and focused again, the other window still stays below.
    QVERIFY(xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId(otherWindow) }));
    QVERIFY(xdotool({ QStringLiteral("windowraise"), windowId(otherWindow) }));
    QTRY_COMPARE(Desktop::focusedWindow(), otherWindow);
    QVERIFY(Desktop::stacking().indexOf(panelWindow()) > Desktop::stacking().indexOf(otherWindow));
    QVERIFY(Desktop::stacking().indexOf(otherWindow) >= 0);
}

void TestPanelOnX11::onEveryDesktop()
{
    // Again after hiding: the window manager forgets both when the window is withdrawn.
    // openbox has no sticky state: it keeps "every desktop" in _NET_WM_DESKTOP alone and
    // drops the sticky state the panel asked for (tst_PanelWindowHints sees it asked).
    for (int showing = 0; showing < 2; ++showing) {
        QVERIFY(showPanel(false));
        QVERIFY(Desktop::property(panelWindow(), QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
        QCOMPARE(Desktop::property(panelWindow(), QStringLiteral("_NET_WM_DESKTOP")), QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
        panel->hide();
        QTRY_VERIFY(!Desktop::placed(panelWindow()).viewable);
    }

    QVERIFY(showPanel(false));
    QVERIFY(xdotool({ QStringLiteral("set_desktop"), QStringLiteral("2") }));
    QTRY_VERIFY(!Desktop::placed(otherWindow).viewable);
    QVERIFY(Desktop::placed(panelWindow()).viewable);
    QVERIFY(xdotool({ QStringLiteral("set_desktop"), QStringLiteral("0") }));
    QTRY_VERIFY(Desktop::placed(otherWindow).viewable);
    QVERIFY(Desktop::placed(panelWindow()).viewable);
}

void TestPanelOnX11::atRightEdgeOfMonitorUnderPointer_data()
{
    QTest::addColumn<bool>("onRight");
    QTest::newRow("pointer on the second monitor") << true;
    QTest::newRow("pointer on the first monitor") << false;
}

void TestPanelOnX11::atRightEdgeOfMonitorUnderPointer()
{
    QFETCH(bool, onRight);
    const QRect monitor = onRight ? monitors.right() : monitors.left();
    QVERIFY(pointerTo(monitor.center() + QPoint(-200, 150)));
    QVERIFY(showPanel(true));
    const QSize size = PanelRoot::firstSize;
    const QRect expected(monitor.right() + 1 - 12 - size.width(), monitor.y() + (monitor.height() - size.height()) / 2,
        size.width(), size.height());
    QTRY_COMPARE(Desktop::placed(panelWindow()).frame, expected);
}

void TestPanelOnX11::focusOnlyForTextField()
{
    QVERIFY(showPanel(true));
    QVERIFY(clickAt(label->mapToGlobal(label->rect().center())));
    QVERIFY(QTest::qWaitFor([&] { return panel->window()->isActiveWindow(); }, 300) == false);
    QCOMPARE(Desktop::focusedWindow(), otherWindow);

    QVERIFY(clickAt(field->mapToGlobal(field->rect().center())));
    QTRY_COMPARE(Desktop::focusedWindow(), panelWindow());
    QVERIFY(xdotool({ QStringLiteral("type"), QStringLiteral("notes") }));
    QTRY_COMPARE(field->text(), QStringLiteral("notes"));
}

void TestPanelOnX11::neverSmallerThanMinimum()
{
    QVERIFY(showPanel(false));
    QVERIFY(xdotool({ QStringLiteral("windowsize"), windowId(panelWindow()), QStringLiteral("150"), QStringLiteral("600") }));
    QTRY_COMPARE(Desktop::placed(panelWindow()).frame.size(), QSize(200, 600));
    QTRY_COMPARE(panel->window()->size(), QSize(200, 600));
}

void TestPanelOnX11::hideAndShowKeepSizeAndContent()
{
    QVERIFY(showPanel(false));
    QLineEdit* const shownField = field;
    shownField->setText(QStringLiteral("half a search"));
    QVERIFY(xdotool({ QStringLiteral("windowsize"), windowId(panelWindow()), QStringLiteral("300"), QStringLiteral("420") }));
    QTRY_COMPARE(panel->window()->size(), QSize(300, 420));

    panel->hide();
    QTRY_VERIFY(!Desktop::placed(panelWindow()).viewable);
    QVERIFY(showPanel(false));
    const QRect monitor = monitors.right();
    QTRY_COMPARE(Desktop::placed(panelWindow()).frame, QRect(monitor.right() + 1 - 12 - 300, (monitor.height() - 420) / 2, 300, 420));
    QCOMPARE(field, shownField);
    QCOMPARE(field->text(), QStringLiteral("half a search"));
}

// Presses at `start` and moves the pointer `steps` times by `step`, letting the program see
// the press and the first move, when it asks the window manager to move or resize. The
// button is still down when this returns.
bool TestPanelOnX11::pressAndMove(QPoint start, QPoint step, int steps)
{
    PointerEvents events;
    qApp->installEventFilter(&events);
    if (!pointerTo(start) || !xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") })
        || !QTest::qWaitFor([&] { return events.presses > 0; }, 5000))
        return false;
    events.moves = 0;
    if (!pointerTo(start + step) || !QTest::qWaitFor([&] { return events.moves > 0; }, 5000))
        return false;
    for (int made = 2; made <= steps; ++made)
        if (!pointerTo(start + step * made))
            return false;
    return true;
}

void TestPanelOnX11::movedByDraggingEmptyPart()
{
    QVERIFY(showPanel(false));
    const QRect before = Desktop::placed(panelWindow()).frame;
    const QPoint start = label->mapToGlobal(label->rect().center());
    QVERIFY(pressAndMove(start, QPoint(-50, -20), 4));
    QVERIFY(windowFollows(panelWindow(), start + QPoint(-200, -80), before.translated(-150, -60)));
    QVERIFY(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    QCOMPARE(Desktop::focusedWindow(), otherWindow);

    // A click on the same part afterwards moves nothing: the move ended with the release.
    QVERIFY(clickAt(start));
    QVERIFY(pointerTo(start + QPoint(30, 30)));
    QTest::qWait(200);
    QCOMPARE(Desktop::placed(panelWindow()).frame, before.translated(-150, -60));
}

void TestPanelOnX11::resizedFromEdge()
{
    QVERIFY(showPanel(false));
    const QRect before = Desktop::placed(panelWindow()).frame;
    const QPoint start(before.left() + 2, before.center().y());
    QVERIFY(pressAndMove(start, QPoint(-30, 0), 4));
    QVERIFY(windowFollows(panelWindow(), start + QPoint(-120, 0), before.adjusted(-90, 0, 0, 0)));
    QVERIFY(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    QTRY_COMPARE(panel->window()->size(), before.size() + QSize(90, 0));
}

DOVREL_X11_TEST_MAIN(QApplication, TestPanelOnX11, Desk::WithWindowManager, SideBySide)

#include "tst_PanelOnX11.moc"
