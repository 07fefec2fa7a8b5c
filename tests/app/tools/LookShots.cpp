// Photographs what a person sees of the panel, for looking at the finish: the panel with a
// long shelf name at its first and its smallest width, selection mode with every action,
// the row menu, the order menu, a dialog with its window manager's frame, and the tray icon
// on a light and a dark tray. With --dark it uses Fusion with a dark palette.
// Usage: look-shots FOLDER [--dark]   (on DISPLAY, with a window manager running)

#include "AppIcons.h"
#include "Intake.h"
#include "ItemList.h"
#include "ItemMenu.h"
#include "PanelRoot.h"
#include "Pasteboard.h"
#include "SearchRow.h"
#include "ShelfHost.h"
#include "ShelfView.h"
#include "Store.h"
#include "ThumbCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x2d, 0x2d, 0x2d), base(0x1e, 0x1e, 0x1e), text(0xee, 0xee, 0xee);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    dark.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Shadow, Qt::black);
    // Setting a colour without a group sets it for every group, so the grey for disabled text has
    // to come after the colours above or it would be overwritten.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Puts five items on the shelf: two documents, a web address, a note and a picture. The files have
// to exist before addFiles gets their paths, and the pictures of the rows and their menu depend on
// what is added here.
void fill(Intake& intake, const QString& home)
{
    const QString pictures = home + QStringLiteral("/Pictures/");
    QDir().mkpath(pictures);
    QImage beach(1200, 800, QImage::Format_RGB32);
    beach.fill(QColor(80, 160, 220));
    // The temporary painter is finished at the end of this statement, so the image is complete
    // when it is saved. The sand covers the lowest 300 of 800 lines.
    QPainter(&beach).fillRect(0, 500, 1200, 300, QColor(230, 200, 140));
    beach.save(pictures + QStringLiteral("Beach.jpg"), "JPEG", 85);
    write(home + QStringLiteral("/Documents/Itinerary.pdf"), "%PDF-1.4\n");
    write(home + QStringLiteral("/Documents/Packing list.txt"), "Towels\nCharger\n");
    intake.addFiles({ home + QStringLiteral("/Documents/Itinerary.pdf") });
    intake.addText(QStringLiteral("https://www.debian.org/"));
    intake.addFiles({ home + QStringLiteral("/Documents/Packing list.txt") });
    intake.addText(QStringLiteral("Call the hotel about the late arrival."));
    intake.addFiles({ pictures + QStringLiteral("Beach.jpg") });
}

// Lets the panel come to rest before a picture. Finished thumbnails may still need events handled
// before they show, so handling events, waiting for thumbnails and pausing are repeated three
// times, which takes at least 180 milliseconds.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        ThumbCache::shared().waitForDone();
        QTest::qWait(60);
    }
}

// The window and the popups open over it, as one picture.
QImage photograph(QWidget* window, const QList<QWidget*>& popups)
{
    // A top-level widget's geometry is in screen coordinates, so the window and its popups can be
    // joined into one rectangle.
    QRect area = window->geometry();
    for (QWidget* popup : popups)
        area = area.united(popup->geometry());
    area.adjust(-12, -12, 12, 12);
    const qreal scale = window->devicePixelRatioF();
    // The image is sized in device pixels: a window 240 wide becomes 264 with its margins, and 528
    // pixels at a scale of 2. Setting the ratio afterwards lets the painting below use the
    // unscaled coordinates.
    QImage picture(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(0x77, 0x76, 0x7b));
    QPainter painter(&picture);
    // Positions are taken relative to the joined area: a window at 60, 60 without popups has its
    // area start at 48, 48 and is drawn at 12, 12. grab renders the widget itself, so windows
    // lying over it do not show.
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    for (QWidget* popup : popups)
        painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
    return picture;
}

// The tray icon at 16, 22 and 24 points on a light tray and on a dark one.
QImage trays()
{
    const qreal scale = qApp->devicePixelRatio();
    // Three cells of 40 and 20 to spare make 140 across; two trays of 36 make 72 down.
    const QSize size(3 * 40 + 20, 2 * 36);
    QImage picture(size * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    QPainter painter(&picture);
    const QIcon icon = AppIcons::tray();
    const QColor light(0xf6, 0xf5, 0xf4), dark(0x1e, 0x1e, 0x1e);
    int y = 0;
    for (const QColor& tray : { light, dark }) {
        painter.fillRect(QRect(0, y, size.width(), 36), tray);
        int x = 10;
        for (int side : { 16, 22, 24 }) {
            // Centres the icon in the height of the tray: one of 16 starts 10 below its top edge.
            icon.paint(&painter, QRect(x, y + (36 - side) / 2, side, side));
            x += 40;
        }
        y += 36;
    }
    return picture;
}

bool save(const QImage& picture, const QString& folder, const QString& name)
{
    const bool saved = picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(name));
    return saved;
}
}

// Returns 0 when the pictures were saved, 1 when saving one failed and 2 when the folder argument
// is missing.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: look-shots FOLDER [--dark]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (argc > 2 && QByteArray(argv[2]) == "--dark") {
        // Style and palette are set before any widget is created, the palette last so that the new
        // style does not replace it.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    QDir().mkpath(folder);
    // Declared before the store, intake and panel, so the folder is deleted only after they are
    // destroyed.
    QTemporaryDir home;
    Store store(home.filePath(QStringLiteral("Dovrel.json")), home.filePath(QStringLiteral("Shelf items")));
    Intake intake(store);
    ShelfModel model = store.model();
    model.renameShelf(QStringLiteral("Screenshots of the trip"));
    store.setModel(model);
    fill(intake, home.path());

    PanelRoot panel(false);
    ShelfView* view = ShelfHost::make(store, intake, [] { });
    panel.setContent(view);
    panel.resize(PanelRoot::firstSize);
    panel.move(60, 60);
    panel.show();
    settle();
    bool ok = save(photograph(&panel, {}), folder, QStringLiteral("1-panel-long-name-240"));
    panel.resize(PanelRoot::smallestSize.width(), PanelRoot::firstSize.height());
    settle();
    // &= still calls save after an earlier failure, so one bad picture does not prevent the rest.
    ok &= save(photograph(&panel, {}), folder, QStringLiteral("2-panel-long-name-200"));
    panel.resize(PanelRoot::firstSize);
    settle();

    // The same button turns selection mode on here and off again further down, before the row menu
    // is opened.
    view->findChild<QAbstractButton*>(QStringLiteral("select"))->click();
    settle();
    ok &= save(photograph(&panel, {}), folder, QStringLiteral("3-selection-none-picked"));
    QSet<QUuid> picked;
    // mid stops at the end of the list, so a shelf with fewer than two items would just pick
    // fewer.
    for (const ShelfItem& item : view->listed().mid(0, 2))
        picked.insert(item.id);
    view->setSelection(picked);
    settle();
    ok &= save(photograph(&panel, {}), folder, QStringLiteral("4-selection-two-picked"));
    panel.resize(PanelRoot::smallestSize.width(), PanelRoot::firstSize.height());
    settle();
    ok &= save(photograph(&panel, {}), folder, QStringLiteral("5-selection-at-200"));
    panel.resize(PanelRoot::firstSize);
    view->findChild<QAbstractButton*>(QStringLiteral("select"))->click();
    settle();

    auto* list = view->findChild<ItemList*>();
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // The row's place comes from the list and its item from listed, so the two must be in the same
    // order for the menu to belong to the row it opens over.
    const ShelfItem item = view->listed().at(1);
    QMenu* menu = ItemMenu::make(item, store.url(item), store, view->itemActions(), Pasteboard::shared(),
        { [](const QString&) { }, [](const ShelfItem&) { } }, view);
    // popup returns at once, whereas exec would wait for the menu to close and no picture could be
    // taken.
    menu->popup(list->viewport()->mapToGlobal(row.center()));
    settle();
    ok &= save(photograph(&panel, { menu }), folder, QStringLiteral("6-row-menu"));
    menu->close();

    QMenu* order = view->findChild<SearchRow*>()->orderMenu();
    auto* orderButton = view->findChild<QWidget*>(QStringLiteral("order"));
    order->popup(orderButton->mapToGlobal(QPoint(0, orderButton->height())));
    settle();
    ok &= save(photograph(&panel, { order }), folder, QStringLiteral("7-order-menu"));
    order->hide();

    QMenu* shelves = view->findChild<QAbstractButton*>(QStringLiteral("shelfMenu"))->findChild<QMenu*>();
    ShelfModel two = store.model();
    two.newShelf();
    // Whatever newShelf selects, the panel goes on showing the shelf with the long name, now with
    // a second one to list in the menu.
    two.currentID = store.model().currentID;
    store.setModel(two);
    settle();
    auto* shelfButton = view->findChild<QWidget*>(QStringLiteral("shelfMenu"));
    shelves->popup(shelfButton->mapToGlobal(QPoint(0, shelfButton->height())));
    settle();
    ok &= save(photograph(&panel, { shelves }), folder, QStringLiteral("8-shelf-menu"));
    shelves->hide();

    // The dialog as the window manager frames it.
    view->findChild<QAbstractButton*>(QStringLiteral("addNote"))->click();
    settle();
    // The window manager adds its frame in its own time, outside this program's events, so the
    // usual pause is extended.
    QTest::qWait(500);
    if (auto* dialog = view->findChild<QDialog*>()) {
        const QRect frame = dialog->frameGeometry().adjusted(-12, -12, 12, 12);
        QScreen* screen = dialog->screen();
        // Taken from the screen, since grab on the dialog would leave out the frame. frameGeometry
        // includes it, and 12 more are added on each side.
        ok &= save(screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage(), folder,
            QStringLiteral("9-dialog"));
        dialog->reject();
    }
    ok &= save(trays(), folder, QStringLiteral("10-tray-icon"));
    return ok ? 0 : 1;
}
