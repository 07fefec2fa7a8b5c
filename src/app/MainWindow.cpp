/*
 * Builds the whole window in its constructor; later calls only show it, rearrange its two halves
 * or pass news to the settings. `about` makes the scrolling column of text and settings, `shelf`
 * hosts the shelf beside it, and both leave behind the pointers that `arrangeColumns` reads, so
 * that must run after them. What the user asks for goes elsewhere: to the panel and folder watcher
 * passed in, to `Support`, or out through `quitRequested`.
 */
#include "MainWindow.h"

#include "FolderWatcher.h"
#include "HotKeys.h"
#include "SaveNotice.h"
#include "SettingsPanel.h"
#include "ShelfHost.h"
#include "ShelfPanel.h"
#include "ShelfView.h"
#include "Support.h"
#include "TintedPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int margin = 16;
constexpr int spacing = 12;
constexpr double largeTitleScale = 2.0;
constexpr QSize firstSize { 800, 660 };

QFont largeTitle(QFont font)
{
    // A font sized in pixels reports a point size of -1, so the size is scaled in the unit the
    // font really uses: 10 points become 20, 13 pixels become 26.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * largeTitleScale);
    else
        font.setPixelSize(qRound(font.pixelSize() * largeTitleScale));
    font.setBold(true);
    return font;
}

// A button filled with the accent colour, for the one thing the window is mostly for.
QPushButton* prominentButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    QPalette filled = button->palette();
    // The disabled group keeps its own colours, so the button would still look disabled when it
    // is.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        filled.setColor(group, QPalette::Button, filled.color(group, QPalette::Highlight));
        filled.setColor(group, QPalette::ButtonText, filled.color(group, QPalette::HighlightedText));
    }
    button->setPalette(filled);
    button->setDefault(true);
    return button;
}
}

MainWindow::MainWindow(Store& store, Intake& intake, ShelfPanel& panel, FolderWatcher& folders, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Dovrel"));
    setMinimumSize(smallestSize);
    resize(firstSize);

    // The text background with a faint accent over it.
    auto* body = new TintedPanel({ .tint = std::nullopt, .fillOpacity = 0.04, .radius = 0 }, this);
    body->setBackgroundRole(QPalette::Base);
    body->setAutoFillBackground(true);
    columns = new QBoxLayout(QBoxLayout::LeftToRight, body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Only this column has a stretch, so beside the shelf it takes all the spare width: 540 of the
    // first 800 pixels, with 260 for the shelf.
    columns->addWidget(about(store, panel, folders), 1);
    columns->addWidget(shelf(store, intake));
    setCentralWidget(body);
    addMenus();
    // The `resize` above sends no event while the window is hidden, so the first arrangement has
    // to be asked for.
    arrangeColumns();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    arrangeColumns();
}

// A tiling window manager gives the window the size of its tile, below its smallest size
// too. Too narrow for the column beside the shelf, the shelf goes under the column and
// both share the height, so the column's texts still wrap to the width and nothing is cut.
void MainWindow::arrangeColumns()
{
    // The column never scrolls sideways, so anything wider than its view would be cut off. The
    // vertical scroll bar's width is counted even while the bar is hidden, so that its appearing
    // cannot make the column too narrow.
    const int columnWidth = aboutContent->minimumSizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a column that needs 400 pixels, scroll bar included, the two stand side by side from
    // 660 pixels on; at 640 the shelf goes below.
    const bool sideBySide = width() >= columnWidth + shelfWidth;
    columns->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    columns->setStretchFactor(shelfSide, sideBySide ? 0 : 1);
    // Equal limits pin the shelf to its width when it is beside the column. Stacked, both limits
    // must be lifted again, or it would stay 260 pixels wide under a wider column.
    shelfSide->setMinimumWidth(sideBySide ? shelfWidth : 0);
    shelfSide->setMaximumWidth(sideBySide ? shelfWidth : QWIDGETSIZE_MAX);
}

void MainWindow::bringUp()
{
    // `show` alone would leave a minimized window minimized, while `showNormal` for every case
    // would also undo a maximized one.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

QWidget* MainWindow::about(Store& store, ShelfPanel& panel, FolderWatcher& folders)
{
    auto* content = new QWidget;
    aboutContent = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);

    auto* title = new QLabel(QStringLiteral("Dovrel"), content);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(largeTitle(title->font()));
    column->addWidget(title);

    column->addWidget(new SaveNotice(store, content));

    auto* intro = new QLabel(tr(
        "A place to put files, pictures, text and links down for a moment while you move between windows, desktops and "
        "full-screen apps. Start dragging anything and the shelf appears at the edge of the screen; drop it there, go "
        "where it belongs, and drag it out again."), content);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* showShelf = prominentButton(tr("Show the shelf"), content);
    showShelf->setObjectName(QStringLiteral("showShelf"));
    connect(showShelf, &QPushButton::clicked, &panel, [&panel] { panel.show(false); });
    column->addWidget(showShelf, 0, Qt::AlignLeft);

    // The callbacks keep a reference to the folder watcher, which must therefore outlive this
    // window.
    settings = new SettingsPanel({ .watchFolder = [&folders] { folders.start(); },
                                     .stopWatching = [&folders] { folders.stop(); },
                                     .requestFeature = &Support::requestFeature },
        content);
    const auto showHotKeyHelp = [this] { settings->showHotKeyHelp(HotKeys::shared().heardOnlyInXWindows()); };
    connect(&HotKeys::shared(), &HotKeys::reachChanged, settings, showHotKeyHelp);
    // The signal tells only of later changes, so the present state is shown once by hand.
    showHotKeyHelp();
    column->addWidget(settings);
    column->addStretch(1);

    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("about"));
    scroller->setWidget(content);
    // Lets the content follow the width of the view, which is what makes the wrapped texts break
    // at the window's width.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's tinted body shows through.
    scroller->viewport()->setAutoFillBackground(false);
    // Must come after `setWidget`, which turns the filling on for the widget it is given.
    content->setAutoFillBackground(false);
    return scroller;
}

QWidget* MainWindow::shelf(Store& store, Intake& intake)
{
    auto* side = new TintedPanel({ .tint = std::nullopt, .fillOpacity = 0.05, .radius = 0 });
    side->setObjectName(QStringLiteral("shelfSide"));
    shelfSide = side;
    auto* fill = new QVBoxLayout(side);
    fill->setContentsMargins(0, 0, 0, 0);
    // The empty argument is where the panel passes its way to close; here the shelf has nothing to
    // close.
    fill->addWidget(ShelfHost::make(store, intake, {}, side));
    return side;
}

void MainWindow::addMenus()
{
    QMenu* dovrel = menuBar()->addMenu(QStringLiteral("Dovrel"));
    QAction* quit = dovrel->addAction(tr("Quit Dovrel"), this, &MainWindow::quitRequested);
    quit->setShortcut(QKeySequence::Quit);
    QMenu* help = menuBar()->addMenu(tr("Help"));
    help->addAction(tr("Request a feature"), this, &Support::requestFeature);
}
