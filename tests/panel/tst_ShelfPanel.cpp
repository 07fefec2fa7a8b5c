/*
 * Drives a ShelfPanel through show, hide, toggle and simulated mouse drags, and checks the pure
 * geometry functions of ShelfPanel and PanelRoot with fixed numbers. Before each test a new Store
 * and panel are made, and the panel is given a content factory that calls Content::make, which
 * keeps pointers to the widgets and the close function so that tests can act on them. The window
 * and content exist only after a first show, so a test must show the panel before it uses window()
 * or the content's widgets. Mouse tests go through dragBy, which sends events straight to the
 * widgets, without a real pointer.
 */
#include "PanelRoot.h"
#include "ShelfPanel.h"
#include "Store.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Test data columns carry their values as QVariant, so the types used by the areaUnder table are
// declared to the meta-type system.
Q_DECLARE_METATYPE(ShelfPanel::Screen)
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {
// Content with an empty part, a button and a text field, counting how often it is made.
struct Content {
    // Builds the widgets without keeping ownership: the caller receives the outer widget, and the
    // three parts belong to it through the layout. The stored pointers are therefore valid only as
    // long as that widget lives.
    QWidget* make(Store& store, std::function<void()> close)
    {
        ++made;
        madeFor = &store;
        // Kept so that tests can call the close action the way real content would, even after the
        // panel is gone.
        closePanel = std::move(close);
        auto* widget = new QWidget;
        auto* layout = new QVBoxLayout(widget);
        label = new QLabel(QStringLiteral("empty part"));
        button = new QPushButton(QStringLiteral("a button"));
        field = new QLineEdit;
        layout->addWidget(label);
        layout->addWidget(button);
        layout->addWidget(field);
        return widget;
    }

    int made = 0;
    Store* madeFor = nullptr;
    std::function<void()> closePanel;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
};

// Builds the event as Qt itself would report it: buttons() tells what is held after the event, so
// a release has none, while button() tells what changed, so a move has none. `at` is relative to
// `widget`, `global` to the screen.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, QPoint global)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses on `widget` at `at`, moves the pointer by `by` and lets go; the moves and the
// release go to the window, as they do once a press fell through to it.
void dragBy(QWidget* widget, QPoint at, QPoint by)
{
    QWidget* window = widget->window();
    // Both start positions are worked out before any move is sent. The window may move during the
    // drag, and mapping again afterwards would add that movement to the pointer's path.
    const QPoint start = widget->mapToGlobal(at);
    sendMouse(widget, QEvent::MouseButtonPress, at, start);
    const QPoint windowAt = window->mapFromGlobal(start);
    sendMouse(window, QEvent::MouseMove, windowAt + by, start + by);
    sendMouse(window, QEvent::MouseButtonRelease, windowAt + by, start + by);
}

// The area the panel is expected to be placed in. It holds because init() puts the pointer in the
// middle of this screen.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
}

class TestShelfPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void states_data();
    void states();
    void nothingShowsWithoutStore();
    void firstShowMakesWindowAndContentOnce();
    void closeActionHides();
    void closeAfterOwnerIsGone();
    void areaUnder_data();
    void areaUnder();
    void edgePosition();
    void showPlacesAtEdgeKeepingSize();
    void visiblePanelIsNotMoved();
    void neverSmallerThanMinimum();
    void bodyIsRoundOnlyWhereTransparencyIsDrawn_data();
    void bodyIsRoundOnlyWhereTransparencyIsDrawn();
    void edgesAt_data();
    void edgesAt();
    void dragged_data();
    void dragged();
    void movedByEmptyPartsNotByButtons();
    void resizedFromEdges();

private:
    // One folder serves all tests of this object, so every Store is opened on the same data file
    // path.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    // Declared after the store, so it is also destroyed before it; the panel goes on using the
    // store it was given.
    std::unique_ptr<ShelfPanel> panel;
    Content content;
};

void TestShelfPanel::init()
{
    store = std::make_unique<Store>(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("items")));
    // Resets the count and drops the widget pointers left from the panel of the previous test.
    content = Content();
    panel = std::make_unique<ShelfPanel>();
    // The factory reaches `content` through `this`, so what it records can be read after the panel
    // has called it.
    panel->setContent([this](Store& store, std::function<void()> close) { return content.make(store, std::move(close)); });
    panel->setStore(*store);
    // Placement depends on the screen under the pointer, so the pointer needs a known place before
    // the first show.
    QCursor::setPos(availableArea().center());
}

void TestShelfPanel::cleanup()
{
    // The panel goes first because it was handed a reference to the store.
    panel.reset();
    store.reset();
}

// Each step, then what the panel is: "hidden", "shown" or "shown auto".
void TestShelfPanel::states_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("automatic show of a new panel") << QStringList { "auto" } << QStringList { "shown auto" };
    QTest::newRow("show on request") << QStringList { "request" } << QStringList { "shown" };
    QTest::newRow("request after automatic") << QStringList { "auto", "request" } << QStringList { "shown auto", "shown" };
    // An automatic show does not turn a requested panel into an automatic one.
    QTest::newRow("automatic when shown on request") << QStringList { "request", "auto" } << QStringList { "shown", "shown" };
    // A second automatic show of a panel still up leaves it shown without the automatic mark, so
    // the states are "shown auto" and then "shown".
    QTest::newRow("automatic when shown automatically") << QStringList { "auto", "auto" } << QStringList { "shown auto", "shown" };
    QTest::newRow("hide after automatic") << QStringList { "auto", "hide" } << QStringList { "shown auto", "hidden" };
    QTest::newRow("automatic after hide") << QStringList { "request", "hide", "auto" }
                                           << QStringList { "shown", "hidden", "shown auto" };
    // Hiding before any show has no window to work on and must leave the panel hidden.
    QTest::newRow("hide before the panel exists") << QStringList { "hide" } << QStringList { "hidden" };
    QTest::newRow("toggle of a new panel") << QStringList { "toggle" } << QStringList { "shown" };
    QTest::newRow("toggle twice") << QStringList { "toggle", "toggle" } << QStringList { "shown", "hidden" };
    // Toggle looks only at visibility: an automatic panel is hidden, not changed into a requested
    // one.
    QTest::newRow("toggle of an automatic panel") << QStringList { "auto", "toggle" } << QStringList { "shown auto", "hidden" };
    QTest::newRow("toggle after hide") << QStringList { "auto", "hide", "toggle" }
                                       << QStringList { "shown auto", "hidden", "shown" };
}

void TestShelfPanel::states()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    // The state is checked after every step, not just at the end, so both lists in a row need the
    // same length. A step other than "auto", "request" or "hide" counts as a toggle.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == "auto" || step == "request")
            panel->show(step == "auto");
        else if (step == "hide")
            panel->hide();
        else
            panel->toggle();
        const QString state = !panel->isVisible() ? "hidden" : panel->autoShown() ? "shown auto" : "shown";
        QCOMPARE(state, after[i]);
        // Before the first show window() is null; the left side is then false, which must agree
        // with isVisible().
        QCOMPARE(panel->window() && panel->window()->isVisible(), panel->isVisible());
    }
}

// Without a store there is nothing to build content for, so both kinds of show and the toggle must
// do nothing, not even create a window.
void TestShelfPanel::nothingShowsWithoutStore()
{
    ShelfPanel early;
    early.show(true);
    early.show(false);
    early.toggle();
    QVERIFY(!early.window());
    QVERIFY(!early.isVisible());
    QVERIFY(!early.autoShown());
}

void TestShelfPanel::firstShowMakesWindowAndContentOnce()
{
    QVERIFY(!panel->window());
    panel->show(false);
    PanelRoot* window = panel->window();
    QVERIFY(window);
    QCOMPARE(content.made, 1);
    QCOMPARE(content.madeFor, store.get());
    QCOMPARE(window->size(), PanelRoot::firstSize);
    QCOMPARE(window->windowType(), Qt::Window);
    QVERIFY(window->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus));
    // Qt would add _NET_WM_STATE_STAYS_ON_TOP, which xfwm4 warns of; the panel asks to be
    // above by the standard state alone.
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));

    // Text typed into the field proves that hiding keeps the same widgets: content built anew
    // would have an empty field.
    content.field->setText(QStringLiteral("half a search"));
    panel->hide();
    panel->show(true);
    QCOMPARE(panel->window(), window);
    QCOMPARE(content.made, 1);
    QCOMPARE(content.field->text(), QStringLiteral("half a search"));
}

void TestShelfPanel::closeActionHides()
{
    panel->show(true);
    content.closePanel();
    QVERIFY(!panel->isVisible());
    QVERIFY(!panel->autoShown());
}

// Content may hold on to its close function longer than the panel lives. The test has no check at
// the end; it passes if the late call returns without touching the destroyed panel.
void TestShelfPanel::closeAfterOwnerIsGone()
{
    panel->show(false);
    const std::function<void()> close = content.closePanel;
    panel.reset();
    close();
}

void TestShelfPanel::areaUnder_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QList<ShelfPanel::Screen>>("screens");
    QTest::addColumn<std::optional<QRect>>("area");

    // Two screens side by side; the first has a bar along its top.
    const ShelfPanel::Screen left { QRect(0, 0, 1280, 1024), QRect(0, 30, 1280, 994) };
    // The second rectangle of each screen is what bars leave free: here 40 of 1080 pixels are
    // taken at the bottom, on the first screen 30 of 1024 at the top.
    const ShelfPanel::Screen right { QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1040) };
    const QList<ShelfPanel::Screen> both { left, right };
    QTest::newRow("pointer on the second") << QPoint(2000, 500) << both << std::optional(right.available);
    QTest::newRow("pointer on the first") << QPoint(10, 10) << both << std::optional(left.available);
    // The point (10, 5) is above the free area, which starts at y = 30, so the screen has to be
    // found by its full rectangle and only then answered with the free one.
    QTest::newRow("pointer on the bar of the first") << QPoint(10, 5) << both << std::optional(left.available);
    // A screen 1280 wide ends at x = 1279; x = 1280 is already the second screen.
    QTest::newRow("right edge of the first") << QPoint(1279, 500) << both << std::optional(left.available);
    // At y = 1050 the point is below the first screen's last row, 1023, and left of the second, so
    // it is on neither. The first screen in the list is expected, as in the next row, where the
    // list is reversed.
    QTest::newRow("below the first, beside the second") << QPoint(100, 1050) << both << std::optional(left.available);
    QTest::newRow("on no screen: the first") << QPoint(5000, 5000) << QList { right, left } << std::optional(right.available);
    QTest::newRow("no screens") << QPoint(0, 0) << QList<ShelfPanel::Screen>() << std::optional<QRect>();
}

void TestShelfPanel::areaUnder()
{
    QFETCH(QPoint, pointer);
    QFETCH(QList<ShelfPanel::Screen>, screens);
    QFETCH(std::optional<QRect>, area);
    QCOMPARE(ShelfPanel::areaUnder(pointer, screens), area);
}

void TestShelfPanel::edgePosition()
{
    // The panel stands 12 pixels from the right edge and is centred vertically: x = 3200 - 240 -
    // 12 = 2948 and y = (1040 - 380) / 2 = 330.
    QCOMPARE(ShelfPanel::edgePosition(QRect(1280, 0, 1920, 1040), QSize(240, 380)), QPoint(1280 + 1920 - 240 - 12, 330));
    // The top of the area counts too: (994 - 500) / 2 = 247, added to 30, gives y = 277.
    QCOMPARE(ShelfPanel::edgePosition(QRect(0, 30, 1280, 994), QSize(300, 500)), QPoint(1280 - 300 - 12, 30 + 247));
}

void TestShelfPanel::showPlacesAtEdgeKeepingSize()
{
    panel->show(false);
    PanelRoot* window = panel->window();
    QCOMPARE(window->pos(), ShelfPanel::edgePosition(availableArea(), PanelRoot::firstSize));

    // Stands in for a user who moved and resized the window. The next show must forget the
    // position but keep the size, and compute the edge position from the new size.
    window->setGeometry(40, 50, 300, 420);
    panel->hide();
    panel->show(true);
    QCOMPARE(window->size(), QSize(300, 420));
    QCOMPARE(window->pos(), ShelfPanel::edgePosition(availableArea(), QSize(300, 420)));
}

// Placement belongs to the change from hidden to visible. Showing a visible panel again, in either
// mode, must not pull it back from where the user put it.
void TestShelfPanel::visiblePanelIsNotMoved()
{
    panel->show(true);
    PanelRoot* window = panel->window();
    window->move(40, 50);
    panel->show(false);
    panel->show(true);
    QCOMPARE(window->pos(), QPoint(40, 50));
}

void TestShelfPanel::neverSmallerThanMinimum()
{
    panel->show(false);
    PanelRoot* window = panel->window();
    window->resize(100, 100);
    QCOMPARE(window->size(), QSize(200, 220));
    // Width and height are limited separately: 199 is raised to 200 while 500 stays.
    window->resize(199, 500);
    QCOMPARE(window->size(), QSize(200, 500));
}

void TestShelfPanel::bodyIsRoundOnlyWhereTransparencyIsDrawn_data()
{
    QTest::addColumn<bool>("translucent");
    QTest::newRow("with a compositor") << true;
    QTest::newRow("without") << false;
}

void TestShelfPanel::bodyIsRoundOnlyWhereTransparencyIsDrawn()
{
    QFETCH(bool, translucent);
    PanelRoot root(translucent);
    // grab() paints the widget into a picture without showing it, so the result does not depend on
    // a compositor running during the test.
    const QImage picture = root.grab().toImage();
    // Pixel (1, 1) lies outside the rounded corner. It is left clear when translucent, and
    // otherwise must be filled, since nothing would be blended there.
    QCOMPARE(qAlpha(picture.pixel(1, 1)), translucent ? 0 : 255);
    QCOMPARE(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
    // The middle is the text background tinted a little with the accent.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    const QColor base = root.palette().color(QPalette::Base), accent = root.palette().color(QPalette::Highlight);
    // Nine parts base to one part accent, with 2 levels of leeway for rounding. A base of 255 and
    // an accent of 48 give 234.3, so 233 to 236 pass.
    QVERIFY(qAbs(middle.red() - (base.red() * 0.9 + accent.red() * 0.1)) <= 2);
    QVERIFY(qAbs(middle.blue() - (base.blue() * 0.9 + accent.blue() * 0.1)) <= 2);
}

void TestShelfPanel::edgesAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::Edges>("edges");

    // A 240 × 380 body.
    QTest::newRow("middle") << QPoint(120, 190) << Qt::Edges();
    QTest::newRow("just inside the grip") << QPoint(6, 190) << Qt::Edges();
    // Spelled Qt::Edges(...) because a row's values must have exactly the column's type, and a
    // lone Qt::LeftEdge is a Qt::Edge.
    QTest::newRow("left") << QPoint(0, 190) << Qt::Edges(Qt::LeftEdge);
    QTest::newRow("right") << QPoint(239, 190) << Qt::Edges(Qt::RightEdge);
    QTest::newRow("top") << QPoint(120, 2) << Qt::Edges(Qt::TopEdge);
    QTest::newRow("bottom") << QPoint(120, 375) << Qt::Edges(Qt::BottomEdge);
    // The parentheses are needed because << binds tighter than |.
    QTest::newRow("top left corner") << QPoint(1, 1) << (Qt::TopEdge | Qt::LeftEdge);
    // At x = 228 the point is 11 pixels from the right side, too far for the straight grip, which
    // already ends before 6. Near the rounded corner it still has to take hold of both edges.
    QTest::newRow("along the round top right corner") << QPoint(228, 3) << (Qt::TopEdge | Qt::RightEdge);
    QTest::newRow("along the round bottom left corner") << QPoint(2, 370) << (Qt::BottomEdge | Qt::LeftEdge);
    QTest::newRow("inside the round corner") << QPoint(10, 10) << Qt::Edges();
}

void TestShelfPanel::edgesAt()
{
    QFETCH(QPoint, point);
    QFETCH(Qt::Edges, edges);
    QCOMPARE(PanelRoot::edgesAt(point, QSize(240, 380)), edges);
}

void TestShelfPanel::dragged_data()
{
    QTest::addColumn<Qt::Edges>("edges");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QRect>("frame");

    // From a 240 × 380 frame at (100, 100).
    QTest::newRow("moved whole") << Qt::Edges() << QPoint(-30, 45) << QRect(70, 145, 240, 380);
    // The 999 must have no effect: dragging a side edge ignores vertical movement.
    QTest::newRow("right edge out") << Qt::Edges(Qt::RightEdge) << QPoint(60, 999) << QRect(100, 100, 300, 380);
    QTest::newRow("left edge out") << Qt::Edges(Qt::LeftEdge) << QPoint(-60, 0) << QRect(40, 100, 300, 380);
    // Moving the left edge by 100 would leave a width of 140. It stops at 200, so the left edge
    // moves only 40, to x = 140, and the right edge stays at 340.
    QTest::newRow("left edge in past the smallest") << Qt::Edges(Qt::LeftEdge) << QPoint(100, 0) << QRect(140, 100, 200, 380);
    QTest::newRow("right edge in past the smallest") << Qt::Edges(Qt::RightEdge) << QPoint(-100, 0) << QRect(100, 100, 200, 380);
    // Both directions stop at the smallest size: x = 340 - 200 = 140 and y = 480 - 220 = 260, with
    // the bottom right corner fixed at (340, 480).
    QTest::newRow("top left corner in past the smallest")
        << (Qt::TopEdge | Qt::LeftEdge) << QPoint(500, 500) << QRect(140, 260, 200, 220);
    QTest::newRow("bottom edge out") << Qt::Edges(Qt::BottomEdge) << QPoint(0, 20) << QRect(100, 100, 240, 400);
}

void TestShelfPanel::dragged()
{
    QFETCH(Qt::Edges, edges);
    QFETCH(QPoint, moved);
    QFETCH(QRect, frame);
    QCOMPARE(PanelRoot::dragged(QRect(100, 100, 240, 380), edges, moved, PanelRoot::smallestSize), frame);
}

// Without a window manager to do it, the panel follows the pointer itself.
void TestShelfPanel::movedByEmptyPartsNotByButtons()
{
    panel->show(false);
    PanelRoot* window = panel->window();
    window->move(100, 100);

    // A label does not take mouse presses, so this one reaches the window and starts a move from
    // (100, 100) by (40, 30).
    dragBy(content.label, content.label->rect().center(), QPoint(40, 30));
    QCOMPARE(window->pos(), QPoint(140, 130));

    // The button takes the press itself, so the window gets moves and a release without a press
    // and must stay put. This also shows that the earlier drag ended with its release.
    dragBy(content.button, content.button->rect().center(), QPoint(40, 30));
    QCOMPARE(window->pos(), QPoint(140, 130));
}

// The content fills the panel; presses on its margin along the edges fall through.
void TestShelfPanel::resizedFromEdges()
{
    panel->show(false);
    PanelRoot* window = panel->window();
    window->setGeometry(100, 100, 240, 380);
    // Takes window coordinates and presses on whatever child lies there, since the content covers
    // the window. A failed QVERIFY here leaves only the lambda, though the test is still marked as
    // failed.
    const auto dragEdge = [&](QPoint at, QPoint by) {
        QWidget* under = window->childAt(at);
        QVERIFY(under);
        dragBy(under, under->mapFrom(window, at), by);
    };

    // x = 238 is within the grip of a 240 wide window, so 50 pixels outwards give a width of 290.
    dragEdge(QPoint(238, 190), QPoint(50, 0));
    QCOMPARE(window->geometry(), QRect(100, 100, 290, 380));

    // Starts from the 290 wide window. The width would shrink to 90 and the height to 80, so both
    // stop at 200 × 220, and the fixed corner (390, 480) puts the top left at (190, 260).
    dragEdge(QPoint(1, 1), QPoint(200, 300));
    QCOMPARE(window->geometry(), QRect(190, 260, 200, 220));
}

QTEST_MAIN(TestShelfPanel)
#include "tst_ShelfPanel.moc"
