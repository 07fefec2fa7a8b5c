/*
 * Tests where windows opened from the panel are put, first as plain arithmetic and then with real
 * windows. The arithmetic rows pass a panel, a window size and a usable area to
 * DialogPlacement::besidePanel() and compare the resulting corner. The second test opens one kind
 * of window per row near a shown panel and checks whether it ends up beside it; menus and another
 * window's dialogs must not.
 */
#include "DialogPlacement.h"
#include "PanelRoot.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {
enum class Opened { PanelDialog, PanelMessageBox, PanelWindow, PanelMenu, OtherWindowDialog };

// Just right of the panel and level with its top, allowing for the frame it was given room for.
bool besidePanel(const QWidget& window, const QRect& panel)
{
    // QRect::right() is the last column inside the panel: one at 0 and 240 wide gives 239, so 240
    // is the first column that counts as beside it. geometry() leaves out the window's frame,
    // hence the allowance for decoration.
    const QRect shown = window.geometry();
    return shown.left() > panel.right() && shown.left() <= panel.right() + 1 + DialogPlacement::gap + DialogPlacement::decoration.left()
        && shown.top() >= panel.top() && shown.top() <= panel.top() + DialogPlacement::decoration.top();
}
}

Q_DECLARE_METATYPE(Opened)

class TestDialogPlacement : public QObject {
    Q_OBJECT

private slots:
    void besidePanel_data();
    void besidePanel();
    void placesWhatPanelOpens_data();
    void placesWhatPanelOpens();
};

void TestDialogPlacement::besidePanel_data()
{
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");

    const QRect right(640, 0, 640, 1024);
    const QRect atRightEdge(1028, 322, 240, 380);
    // 1028 - 8 - 320 = 700, which leaves a gap of 8 pixels to the panel.
    QTest::newRow("left of the panel") << atRightEdge << QSize(320, 210) << right << QPoint(700, 322);
    // On the left it would start at 652 - 8 - 320 = 324, outside an area that begins at 640, so it
    // goes to 652 + 240 + 8 = 900.
    QTest::newRow("no room on the left: right of it") << QRect(652, 322, 240, 380) << QSize(320, 210) << right
                                                        << QPoint(900, 322);
    // Neither side has 580 free pixels, so it ends at the area's right edge: 1280 - 580 = 700.
    QTest::newRow("no room beside it: over it, inside the area") << atRightEdge << QSize(580, 560) << right
                                                                 << QPoint(700, 322);
    // Level with the panel it would reach down to 600 + 560 = 1160, so it is raised to 1024 - 560
    // = 464.
    QTest::newRow("reaching below the area: raised") << QRect(1028, 600, 240, 380) << QSize(320, 560) << right
                                                    << QPoint(700, 464);
    QTest::newRow("larger than the area: its corner") << atRightEdge << QSize(700, 1100) << right << QPoint(640, 0);
    QTest::newRow("area below a bar") << QRect(1028, 30, 240, 380) << QSize(320, 210) << QRect(640, 30, 640, 994)
                                      << QPoint(700, 30);
    QTest::newRow("panel at the area's left edge on the left monitor")
        << QRect(0, 322, 240, 380) << QSize(320, 210) << QRect(0, 0, 640, 1024) << QPoint(248, 322);
}

void TestDialogPlacement::besidePanel()
{
    QFETCH(QRect, panel);
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    const QPoint placed = DialogPlacement::besidePanel(panel, size, area);
    QCOMPARE(placed, expected);
    // A window larger than the area cannot lie inside it, so that row is checked by its corner
    // alone.
    if (size.width() <= area.width() && size.height() <= area.height())
        QVERIFY(area.contains(QRect(placed, size)));
}

void TestDialogPlacement::placesWhatPanelOpens_data()
{
    QTest::addColumn<Opened>("opened");
    QTest::addColumn<bool>("placed");
    QTest::newRow("dialog") << Opened::PanelDialog << true;
    QTest::newRow("message box") << Opened::PanelMessageBox << true;
    QTest::newRow("window of its own") << Opened::PanelWindow << true;
    QTest::newRow("menu: placed where it was asked for") << Opened::PanelMenu << false;
    QTest::newRow("dialog of another window") << Opened::OtherWindowDialog << false;
}

// The panel at the left edge of the screen, so what is placed goes right of it.
void TestDialogPlacement::placesWhatPanelOpens()
{
    QFETCH(Opened, opened);
    QFETCH(bool, placed);
    PanelRoot panel(false);
    auto* content = new QLabel(QStringLiteral("content"));
    panel.setContent(content);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    panel.move(area.topLeft() + QPoint(0, 40));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QWidget other;
    other.setGeometry(QRect(area.bottomRight() - QPoint(300, 300), QSize(280, 280)));

    // Declared after panel and other so that it is destroyed first; it then leaves its parent
    // before the parent deletes its children, and is not deleted twice.
    std::unique_ptr<QWidget> window;
    switch (opened) {
    case Opened::PanelDialog:
        window = std::make_unique<QDialog>(content);
        window->resize(200, 120);
        break;
    case Opened::PanelMessageBox:
        window = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("A question"),
            QStringLiteral("Asked from the panel"), QMessageBox::Yes | QMessageBox::No, content);
        break;
    case Opened::PanelWindow:
        window = std::make_unique<QWidget>(content, Qt::Window);
        window->resize(200, 120);
        break;
    case Opened::PanelMenu: {
        auto menu = std::make_unique<QMenu>(content);
        menu->addAction(QStringLiteral("An entry"));
        menu->popup(area.center());
        window = std::move(menu);
        break;
    }
    case Opened::OtherWindowDialog:
        other.show();
        window = std::make_unique<QDialog>(&other);
        window->resize(200, 120);
        break;
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The leading :: picks the helper above; the bare name would find this class's own test
    // function.
    QCOMPARE(::besidePanel(*window, panel.frameGeometry()), placed);
    if (placed)
        QVERIFY(area.contains(window->geometry()));
}

QTEST_MAIN(TestDialogPlacement)
#include "tst_DialogPlacement.moc"
