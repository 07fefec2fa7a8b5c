// The shelf view in a small window of its own, on the store of the data file given (the
// running program's by default). With --screenshots FOLDER it fills a private store with
// sample items instead, photographs the view in the states worth looking at, and quits.

#include "Intake.h"
#include "ItemActions.h"
#include "ItemList.h"
#include "ItemMenu.h"
#include "Pasteboard.h"
#include "SearchRow.h"
#include "ShelfItems.h"
#include "ShelfView.h"
#include "Store.h"
#include "ThumbCache.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {
const QSize panelSize(240, 380);

// Gives the bytes of an image file without touching the disk, in the form intake.addData() takes
// them. The buffer writes straight into the array, which is complete once save() returns.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

QImage landscape(QSize size, QColor sky, QColor ground)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, sky.lighter(140));
    // The stops at 0.6 and 0.61 lie so close together that the gradient turns into a horizon. In a
    // picture 1200 high, sky becomes ground between y = 720 and y = 732.
    gradient.setColorAt(0.6, sky);
    gradient.setColorAt(0.61, ground);
    gradient.setColorAt(1, ground.darker(160));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 170));
    // The sun is placed and sized from the picture, with its radius taken from the height so that
    // it stays round. At 1600 by 1200 its centre is (1120, 420) and its radius 144.
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.35), size.height() * 0.12, size.height() * 0.12);
    return image;
}

QImage screenshotLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(246, 245, 244));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 8), QColor(53, 132, 228));
    // Eight bars, 50, 60 and 70 percent of the width in turn. At a height of 800 they start at y =
    // 160 and the last one ends at 646, inside the picture.
    for (int line = 0; line < 8; ++line)
        painter.fillRect(QRect(size.width() / 10, size.height() / 5 + line * size.height() / 12, size.width() * (line % 3 + 5) / 10,
                             size.height() / 40),
            QColor(154, 153, 150));
    return image;
}

void writePdf(const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&pdf);
    // Sizes are taken as fractions of this rectangle because the PDF writer counts in much finer
    // units than a screen.
    const QRect page = painter.viewport();
    QFont title = painter.font();
    title.setPointSize(36);
    title.setBold(true);
    painter.setFont(title);
    painter.fillRect(QRect(0, 0, page.width(), page.height() / 6), QColor(38, 162, 105));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, page.width(), page.height() / 6), Qt::AlignCenter, QStringLiteral("Quarterly report"));
    painter.setPen(QColor(94, 92, 100));
    // Fourteen bars of equal width; the last starts at 1/4 + 13/22, about 84 percent down the
    // page. The file is complete when the painter and the writer are destroyed at the end of the
    // function.
    for (int line = 0; line < 14; ++line)
        painter.fillRect(QRect(page.width() / 10, page.height() / 4 + line * page.height() / 22, page.width() * 8 / 10, page.height() / 80),
            QColor(192, 191, 188));
}

// Makes the missing folders above the file, so the Downloads folder needs no mkpath() of its own
// below.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Twelve items of every kind, the newest first as they would arrive.
void fillShelf(Store& store, Intake& intake, const QString& home)
{
    const QString pictures = home + QStringLiteral("/Pictures/");
    const QString documents = home + QStringLiteral("/Documents/");
    const QString downloads = home + QStringLiteral("/Downloads/");
    // Pictures and documents are also written by QImage and QPdfWriter, which do not create
    // folders, so these two have to exist beforehand.
    QDir().mkpath(pictures);
    QDir().mkpath(documents);
    writeFile(downloads + QStringLiteral("Installer notes.txt"), "Run the installer twice.\n");
    writeFile(downloads + QStringLiteral("budget-2024.ods"), "not really a spreadsheet");
    writePdf(documents + QStringLiteral("Quarterly report.pdf"));
    landscape(QSize(1600, 1200), QColor(93, 153, 224), QColor(90, 142, 70)).save(pictures + QStringLiteral("Lake at dawn.jpg"), "JPEG", 90);
    writeFile(documents + QStringLiteral("Old draft.odt"), "gone soon");

    // The file has to exist while it is taken in and is deleted right after, which leaves an item
    // whose original file is gone. As the first one added, it ends up at the bottom of the list.
    intake.addFiles({ documents + QStringLiteral("Old draft.odt") });
    QFile::remove(documents + QStringLiteral("Old draft.odt"));
    intake.addText(QStringLiteral("https://www.debian.org/releases/bookworm/"));
    intake.addFiles({ downloads + QStringLiteral("budget-2024.ods") });
    intake.addText(QStringLiteral("Call Anna back about the venue before Friday; she needs the numbers."));
    intake.addData(encoded(screenshotLike(QSize(1280, 800)), "PNG"), QStringLiteral("png"), QStringLiteral("Screenshot 2024-05-02"));
    intake.addFiles({ downloads + QStringLiteral("Installer notes.txt") });
    intake.addText(QStringLiteral("https://docs.gtk.org/gtk4/drag-and-drop.html"));
    intake.addFiles({ documents + QStringLiteral("Quarterly report.pdf") });
    intake.addData(encoded(landscape(QSize(1080, 1350), QColor(232, 125, 82), QColor(99, 69, 44)), "JPEG"), QStringLiteral("jpg"),
        QStringLiteral("Sunset portrait"));
    intake.addText(QStringLiteral("git switch -c shelf-view"));
    // Added last but one, so it becomes row 1, the row whose menu is photographed later.
    intake.addFiles({ pictures + QStringLiteral("Lake at dawn.jpg") });
    intake.addData(encoded(landscape(QSize(1920, 1080), QColor(143, 240, 164).darker(150), QColor(46, 52, 54)), "PNG"),
        QStringLiteral("png"), QStringLiteral("Wallpaper"));
    (void)store;
}

// The window and the popups open over it, as one picture.
QImage photograph(QWidget* window, const QList<QWidget*>& popups)
{
    // Starts from the window with its frame and grows until the popups fit, even where they reach
    // beyond the window. These are screen coordinates.
    QRect area = window->frameGeometry();
    for (QWidget* popup : popups)
        area = area.united(popup->geometry());
    const qreal scale = window->devicePixelRatioF();
    // Counted in device pixels: an area of 240 by 380 at a scale of 2 gives 480 by 760. The ratio
    // is set before the painter starts, so the painting below can go on in screen units.
    QImage picture(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(61, 56, 70));
    QPainter painter(&picture);
    // Subtracting the corner of the area turns a screen position into one in the picture. With the
    // area at (40, 40), a popup at (100, 300) is drawn at (60, 260). The frame's own space keeps
    // the background colour, as grab() covers just the contents.
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    for (QWidget* popup : popups)
        painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
    return picture;
}

// Lets the view draw, waits for the thumbnails its drawing asked for, and draws again.
void settle(QWidget* view)
{
    for (int round = 0; round < 3; ++round) {
        view->repaint();
        QApplication::processEvents();
        ThumbCache::shared().waitForDone();
        QApplication::processEvents();
    }
}

// Expects the folder to exist, and returns false when the picture could not be written.
bool save(const QImage& picture, const QString& folder, const QString& name)
{
    return picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Walks one view through its states in a fixed order, each building on the one before, and puts
// back what a state changed before the next picture. Returns 0 when the pictures were saved and 1
// otherwise; a failed one does not stop the rest.
int screenshots(const QString& folder)
{
    // Has to come before the store and the view, so that it is destroyed after them and its folder
    // is still there while they are in use.
    QTemporaryDir home;
    QDir().mkpath(folder);
    Store store(home.filePath(QStringLiteral("Dovrel.json")), home.filePath(QStringLiteral("Shelf items")));
    Intake intake(store);
    // The callback does nothing, but its presence makes this a host that can hide the view, so the
    // hide button is in the pictures.
    ShelfView view(store, intake, [] { });
    view.setWindowTitle(QStringLiteral("Dovrel"));
    view.resize(panelSize);
    view.move(40, 40);
    view.show();
    settle(&view);
    // Taken before the shelf is filled, since it shows the empty state.
    bool ok = save(photograph(&view, {}), folder, QStringLiteral("1-empty"));

    fillShelf(store, intake, home.path());
    settle(&view);
    ok &= save(photograph(&view, {}), folder, QStringLiteral("2-items"));

    auto* field = view.findChild<SearchRow*>()->field();
    // None of the sample items contains this word, so the list comes out empty.
    field->setText(QStringLiteral("invoice"));
    settle(&view);
    ok &= save(photograph(&view, {}), folder, QStringLiteral("3-no-match"));
    // The filter has to go before the menus are photographed: the row picked below comes from the
    // listed items, and a filtered list would have none.
    field->clear();
    settle(&view);

    QMenu* order = view.findChild<SearchRow*>()->orderMenu();
    auto* orderButton = view.findChild<QWidget*>(QStringLiteral("order"));
    // popup() returns at once, where exec() would wait for a choice. The menu opens with its
    // corner at the lower left of the button.
    order->popup(orderButton->mapToGlobal(QPoint(0, orderButton->height())));
    settle(&view);
    ok &= save(photograph(&view, { order }), folder, QStringLiteral("4-order-menu"));
    // Closed before the row menu opens, so the two do not compete for the mouse and keyboard.
    order->hide();

    auto* list = view.findChild<ItemList*>();
    // The same row number is used for the place on the screen and for the item, so the menu
    // belongs to the row it opens over.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    const ShelfItem item = view.listed().at(1);
    // The two callbacks are empty because no entry of this menu is chosen.
    QMenu* menu = ItemMenu::make(item, store.url(item), store, view.itemActions(), Pasteboard::shared(), { [](const QString&) { }, [](const ShelfItem&) { } }, &view);
    menu->popup(list->viewport()->mapToGlobal(row.center()));
    settle(&view);
    ok &= save(photograph(&view, { menu }), folder, QStringLiteral("5-row-menu"));
    menu->close();
    return ok ? 0 : 1;
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({ QStringLiteral("screenshots"), QStringLiteral("Photographs the view into <folder>."), QStringLiteral("folder") });
    options.addOption({ QStringLiteral("icon-theme"), QStringLiteral("Uses the icon theme <name>."), QStringLiteral("name") });
    options.addOption({ QStringLiteral("data-file"), QStringLiteral("Shows the store of <file>."), QStringLiteral("file") });
    // Ends the program itself after --help or on an unknown option, so the code below sees options
    // that were understood.
    options.process(app);
    if (options.isSet(QStringLiteral("icon-theme"))) {
        // The extra folder goes to the end of the list, so places already known are searched
        // first. Icons are looked up as the view is built, so the theme is set before that.
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
        QIcon::setThemeName(options.value(QStringLiteral("icon-theme")));
    }
    // Returns before the store below is opened, so taking pictures does not touch the running
    // program's data.
    if (options.isSet(QStringLiteral("screenshots")))
        return screenshots(options.value(QStringLiteral("screenshots")));

    // The option's text is wrapped in an optional so that both sides of the choice have one type.
    Store store(options.isSet(QStringLiteral("data-file")) ? std::optional<QString>(options.value(QStringLiteral("data-file"))) : Store::defaultFile());
    Intake intake(store);
    // No callback is given, so this window has no hide button. Store, intake and view are declared
    // in this order because each uses the ones before it, and they are destroyed in reverse.
    ShelfView view(store, intake);
    view.setWindowTitle(QStringLiteral("Dovrel"));
    view.resize(panelSize);
    view.show();
    return app.exec();
}
