// Windows opened from the shelf view in the panel, on a private X server with a window
// manager (openbox) and two monitors side by side, the panel at the right edge of the right
// one: each stays inside that monitor, beside the panel where there is room and above it
// where there is not.
#include "Desktop.h"
#include "DialogPlacement.h"
#include "Intake.h"
#include "PanelRoot.h"
#include "Peer.h"
#include "Preview.h"
#include "ShelfConversations.h"
#include "ShelfDialogs.h"
#include "ShelfPanel.h"
#include "ShelfView.h"
#include "SideBySide.h"
#include "Store.h"
#include "XServer.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <xcb/xproto.h>

#include <algorithm>
#include <memory>

namespace {

enum class Kind { Note, RenameFile, EditText, RenameShelf, Preview, MessageBox };

// Has the program take the next configuration of the panel's window it hears of as in the
// screen's corner: what the server answers when the program asks where the window is
// while the window manager has taken the window into its frame and not yet moved the frame
// into place, as happens when the program is slow to read its events.
struct FrameCorner : QAbstractNativeEventFilter {
    explicit FrameCorner(const ShelfPanel& panel)
        : panel(panel)
    {
        qApp->installNativeEventFilter(this);
    }
    ~FrameCorner() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if (told || (event->response_type & ~0x80) != XCB_CONFIGURE_NOTIFY)
            return false;
        auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (!panel.window() || configure->window != panel.window()->winId())
            return false;
        // Sent by another client, so taken as it is.
        configure->response_type |= 0x80;
        configure->x = 0;
        configure->y = 0;
        told = true;
        return false;
    }

    const ShelfPanel& panel;
    bool told = false;
};
}

Q_DECLARE_METATYPE(Kind)

class TestPanelDialogs : public QObject {
    Q_OBJECT

public:
    explicit TestPanelDialogs(const SideBySide& monitors)
        : monitors(monitors)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void insidePanelMonitor_data();
    void insidePanelMonitor();
    void placeTakenFromServer();

private:
    const SideBySide& monitors;
    bool showPanel();
    QWidget* open(Kind kind);
    quintptr panelWindow() const { return panel->window()->winId(); }

    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<Intake> intake;
    QString picture;
    std::unique_ptr<ShelfPanel> panel;
    ShelfView* view = nullptr;
    ShelfConversations* conversations = nullptr;
};

void TestPanelDialogs::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    store = std::make_unique<Store>(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("items")));
    intake = std::make_unique<Intake>(*store);
    picture = dir.filePath(QStringLiteral("holiday.png"));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));
    intake->addFiles({ picture });
    intake->addText(QStringLiteral("Call back after lunch"));
    QCOMPARE(store->shelf().items.size(), 2);
}

// A panel of its own for each test, showing the shelf as the application makes it.
void TestPanelDialogs::init()
{
    panel = std::make_unique<ShelfPanel>();
    panel->setStore(*store);
    panel->setContent([this](Store& shelfStore, std::function<void()> close) {
        view = new ShelfView(shelfStore, *intake, std::move(close));
        conversations = new ShelfConversations(*view, shelfStore);
        return view;
    });
    QVERIFY(pointerTo(monitors.right().center()));
}

void TestPanelDialogs::cleanup()
{
    panel.reset();
}

bool TestPanelDialogs::showPanel()
{
    panel->show(false);
    return QTest::qWaitFor([&] { return Desktop::placed(panelWindow()).viewable; }, 5000);
}

QWidget* TestPanelDialogs::open(Kind kind)
{
    const QList<ShelfItem> items = view->listed();
    const auto item = [&](ItemKind wanted) {
        return *std::find_if(items.begin(), items.end(), [&](const ShelfItem& listed) { return listed.kind == wanted; });
    };
    switch (kind) {
    case Kind::Note:
        emit view->noteRequested();
        return conversations->dialogs().current();
    case Kind::RenameFile:
        emit view->renameRequested(item(ItemKind::File));
        return conversations->dialogs().current();
    case Kind::EditText:
        emit view->renameRequested(item(ItemKind::Text));
        return conversations->dialogs().current();
    case Kind::RenameShelf:
        emit view->renameShelfRequested();
        return conversations->dialogs().current();
    case Kind::Preview:
        emit view->previewRequested(picture, items);
        return &conversations->preview();
    case Kind::MessageBox: {
        auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("A question"),
            QStringLiteral("A question asked from a button in the panel"), QMessageBox::Yes | QMessageBox::No,
            view->findChild<QToolButton*>());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return box;
    }
    }
    return nullptr;
}

void TestPanelDialogs::insidePanelMonitor_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("add a text note") << Kind::Note;
    QTest::newRow("rename a file item") << Kind::RenameFile;
    QTest::newRow("edit a text item") << Kind::EditText;
    QTest::newRow("rename the shelf") << Kind::RenameShelf;
    QTest::newRow("preview") << Kind::Preview;
    QTest::newRow("message box") << Kind::MessageBox;
}

void TestPanelDialogs::insidePanelMonitor()
{
    QFETCH(Kind, kind);
    QVERIFY(showPanel());
    const QRect panelFrame = Desktop::placed(panelWindow()).frame;
    const QRect monitor = monitors.right();
    QVERIFY(monitor.contains(panelFrame));
    // Where the pointer is plays no part.
    QVERIFY(pointerTo(monitors.left().center()));

    QWidget* opened = open(kind);
    QVERIFY(opened);
    const quintptr window = opened->winId();
    std::optional<QRect> frame;
    QTRY_VERIFY((frame = Desktop::framed(window)) && Desktop::placed(window).viewable);

    QVERIFY2(monitor.contains(*frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
        .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())));
    const bool roomBeside = frame->width() + DialogPlacement::gap <= panelFrame.left() - monitor.left();
    if (roomBeside)
        QVERIFY(!frame->intersects(panelFrame));
    else
        QVERIFY(Desktop::stacking().indexOf(window) > Desktop::stacking().indexOf(panelWindow()));
    QVERIFY(frame->top() <= panelFrame.bottom() && frame->bottom() >= panelFrame.top());

    opened->close();
    QTRY_VERIFY(!Desktop::placed(window).viewable);
}

// A panel the user moved goes back to the edge when it is shown again: the program asks the
// server where the window is when it hears of that move, and may be answered with the
// window manager's frame still in the corner. Once on screen, the panel goes by the server,
// so its menus open at their buttons.
void TestPanelDialogs::placeTakenFromServer()
{
    QVERIFY(showPanel());
    // Each time until the program has heard all the server said, so nothing said of an
    // earlier showing is taken for the last one.
    QWindow* window = panel->window()->windowHandle();
    QTRY_VERIFY(window->isExposed());
    const QRect atEdge = Desktop::placed(panelWindow()).frame;
    panel->window()->move(atEdge.topLeft() - QPoint(200, 150));
    QTRY_COMPARE(Desktop::placed(panelWindow()).frame, atEdge.translated(-200, -150));
    panel->hide();
    QTRY_VERIFY(!window->isExposed());

    FrameCorner corner(*panel);
    QVERIFY(showPanel());
    QTRY_VERIFY(corner.told);
    // Exposed only after the answer was taken.
    QTRY_VERIFY(window->isExposed());
    const QRect panelFrame = Desktop::placed(panelWindow()).frame;
    QCOMPARE(panelFrame, atEdge);
    QCOMPARE(panel->window()->geometry(), panelFrame);

    auto* button = view->findChild<QToolButton*>(QStringLiteral("shelfMenu"));
    QVERIFY(button);
    const QPoint buttonCorner = panelFrame.topLeft() + button->mapTo(panel->window(), button->rect().bottomLeft());
    QVERIFY(pointerTo(panelFrame.topLeft() + button->mapTo(panel->window(), button->rect().center())));
    // The button opens its menu in an event loop of its own: the menu is looked at and
    // closed from there.
    QRect menuFrame;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        const Desktop::Placed shown = menu ? Desktop::placed(menu->winId()) : Desktop::Placed {};
        if (!shown.viewable)
            return;
        menuFrame = shown.frame;
        menu->close();
    });
    watch.start(50);
    QVERIFY(xdotool({ QStringLiteral("click"), QStringLiteral("1") }));
    QTRY_VERIFY(!menuFrame.isNull());
    QVERIFY(QRect(buttonCorner - QPoint(4, 4), QSize(9, 9)).contains(menuFrame.topLeft()));
    QVERIFY(monitors.right().contains(menuFrame));
}

DOVREL_X11_TEST_MAIN(QApplication, TestPanelDialogs, Desk::WithWindowManager, SideBySide)

#include "tst_PanelDialogs.moc"
