// Photographs the shelf's conversations for review: the selection bar with three items
// picked, the bar while a ZIP is being made, the clear confirmation, each dialog, the preview
// of a picture and of a PDF, and the save notice with and without its reveal button.
// Usage: conversation-shots FOLDER

#include "Confirmation.h"
#include "Intake.h"
#include "Preview.h"
#include "ResultMessage.h"
#include "SaveNotice.h"
#include "SelectionBar.h"
#include "ShelfConversations.h"
#include "ShelfView.h"
#include "Store.h"
#include "TextDialog.h"
#include "ThumbCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
const QSize panelSize(240, 380);

// Makes the folders above the file first, so callers can name a path in a folder that does not
// exist yet. If the file cannot be opened, nothing is written.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A hillside under an evening sky.
QString picture(const QString& path)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(40, 60, 140));
    sky.setColorAt(1, QColor(250, 170, 110));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 88, 60));
    // The centre lies below the picture. With a vertical radius of 500 the ellipse starts at y =
    // 600, so just its top shows in the 800 rows, as a hill.
    painter.drawEllipse(QPointF(400, 1100), 900, 500);
    // Ends painting before the image is read for saving.
    painter.end();
    image.save(path, "JPEG", 88);
    return path;
}

// Two pages of a letter.
QString document(const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&pdf);
    // The page is measured in the writer's own fine units, so positions and sizes below are
    // fractions of the page and not fixed numbers.
    const QRect page = painter.viewport();
    for (int number = 1; number <= 2; ++number) {
        // The painter already starts on a first page; asking for a new one there would leave an
        // empty page in front.
        if (number > 1)
            pdf.newPage();
        QFont heading = painter.font();
        heading.setPointSize(18);
        heading.setBold(true);
        painter.setFont(heading);
        painter.drawText(QRect(0, page.height() / 12, page.width(), page.height() / 10), Qt::AlignHCenter,
            QStringLiteral("Invitation, page %1").arg(number));
        // Twelve grey bars stand in for text. Their widths repeat as 4/8, 5/8 and 6/8 of the page,
        // and the last one starts at 1/4 + 11/20, four fifths of the way down.
        for (int line = 0; line < 12; ++line)
            painter.fillRect(QRect(page.width() / 8, page.height() / 4 + line * page.height() / 20, page.width() * (5 + line % 3) / 8 - page.width() / 8,
                                 page.height() / 90),
                QColor(150, 150, 150));
    }
    // The PDF is finished when the painter and the writer are destroyed on return, so a caller can
    // read the file straight away.
    return path;
}

// Drawing asks for thumbnails, which are made in the background. Each round draws, waits for them
// and lets their results be delivered, so the next round draws with them. Three rounds put a limit
// on it.
void settle(QWidget* window)
{
    for (int round = 0; round < 3; ++round) {
        window->repaint();
        QApplication::processEvents();
        ThumbCache::shared().waitForDone();
        QApplication::processEvents();
    }
}

// Grabs the widget itself and not the screen, so windows lying over it do not matter. The folder
// must exist already; false means that the picture was not written.
bool save(QWidget* window, const QString& folder, const QString& name)
{
    settle(window);
    return window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// The shelf view of the panel with its conversations.
struct Panel {
    // The view has to stay above the conversations, because members are built in the order of
    // declaration and the conversations are given the view.
    ShelfView view;
    ShelfConversations* conversations;

    Panel(Store& store, Intake& intake)
        : view(store, intake, [] { })
        , conversations(new ShelfConversations(view, store))
    {
        view.resize(panelSize);
        view.show();
    }

    void pick(int count)
    {
        // The button is a switch, so this expects selection mode to be off. The mode comes first
        // and the picked items second.
        view.findChild<QAbstractButton*>(QStringLiteral("select"))->click();
        QSet<QUuid> picked;
        // mid() stops at the end of the list, so a count larger than the shelf picks what there
        // is.
        for (const ShelfItem& item : view.listed().mid(0, count))
            picked.insert(item.id);
        view.setSelection(picked);
    }
};

// Returns the exit code: 0 when the pictures were taken, 1 when one failed. Results are collected
// with &=, which still runs the call on its right, so a failure does not keep later pictures from
// being taken.
int photograph(const QString& folder)
{
    // Declared first and so destroyed last: the folder with the data file and the sample files
    // outlives the stores that use it.
    QTemporaryDir home;
    QDir().mkpath(folder);
    const QString files = home.filePath(QStringLiteral("files"));
    QDir().mkpath(files);
    Store store(home.filePath(QStringLiteral("Dovrel.json")), home.filePath(QStringLiteral("Shelf items")));
    Intake intake(store);
    const QString evening = picture(files + QStringLiteral("/Evening hills.jpg"));
    const QString invitation = document(files + QStringLiteral("/Invitation.pdf"));
    write(files + QStringLiteral("/Guest list.txt"), "Anna\nBo\nCarla\n");
    // The order of adding decides the positions used further down: the note goes in first and ends
    // up last, and the two files added together end up in front.
    intake.addText(QStringLiteral("Bring the projector cable"));
    intake.addFiles({ files + QStringLiteral("/Guest list.txt") });
    intake.addText(QStringLiteral("https://www.debian.org/"));
    intake.addFiles({ invitation, evening });

    bool ok = true;
    {
        // The inner block closes the panel before the dialogs are photographed.
        Panel panel(store, intake);
        panel.pick(3);
        ok &= save(&panel.view, folder, QStringLiteral("1-selection-three-picked"));

        SelectionBar& bar = panel.conversations->selectionBar();
        ResultMessage& message = panel.conversations->resultMessage();
        // No ZIP is made. The bar and the message are put into that state by hand with fixed
        // sizes, so the picture comes out the same each time.
        bar.setBusy(true);
        message.progress(QStringLiteral("ZIP"), QStringLiteral("18.2 MB"), QStringLiteral("50.3 MB"));
        ok &= save(&panel.view, folder, QStringLiteral("2-zip-in-progress"));
        bar.setBusy(false);
        message.done(true, QStringLiteral("ZIP"));
        // Clicks the switch again to leave selection mode, so the confirmation is photographed
        // without the selection bar.
        panel.view.findChild<QAbstractButton*>(QStringLiteral("select"))->click();

        panel.conversations->confirmation().ask(Ask::clear(int(store.shelf().items.size())));
        ok &= save(&panel.view, folder, QStringLiteral("3-clear-confirmation"));
    }

    // A copy, so the two references below stay valid whatever happens to the store. Position 1 is
    // one of the two files and the last item is the note.
    const QList<ShelfItem> items = store.shelf().items;
    const ShelfItem& fileItem = items[1];
    const ShelfItem& textItem = items.last();
    const struct {
        TextDialog::Words words;
        QString text;
        QString name;
    } dialogs[] {
        { TextDialog::renameItem(fileItem), fileItem.name, QStringLiteral("4-dialog-rename-item") },
        { TextDialog::renameItem(textItem), textItem.text, QStringLiteral("5-dialog-edit-text") },
        { TextDialog::addNote(), QStringLiteral("https://example.org/agenda"), QStringLiteral("6-dialog-note") },
        { TextDialog::renameShelf(), store.shelf().name, QStringLiteral("7-dialog-rename-shelf") },
    };
    for (const auto& shown : dialogs) {
        TextDialog dialog(shown.words, shown.text);
        // show() returns at once, where exec() would wait for a user. The dialog is destroyed at
        // the end of its round.
        dialog.show();
        ok &= save(&dialog, folder, shown.name);
    }

    Preview preview(store);
    preview.resize(520, 440);
    // wait() returns true only if the signal comes after the call has begun, within its default
    // five seconds. Opening and stepping therefore rely on the content arriving through the event
    // loop.
    QSignalSpy shown(&preview, &Preview::contentShown);
    // The picture is the second of the two files, so the step of -1 below leads to the PDF.
    preview.open(evening, { invitation, evening });
    ok &= shown.wait();
    ok &= save(&preview, folder, QStringLiteral("8-preview-picture"));
    preview.step(-1);
    ok &= shown.wait();
    // Lets background work finish first; save() then runs the event loop, which delivers its
    // results before the grab.
    QThreadPool::globalInstance()->waitForDone();
    ok &= save(&preview, folder, QStringLiteral("9-preview-pdf"));

    // The main window's top: its title, the notice, its introduction.
    const auto mainWindow = [&](Store& noticed, const QString& name) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* title = new QLabel(QStringLiteral("Dovrel"));
        QFont big = title->font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        title->setFont(big);
        column->addWidget(title);
        column->addWidget(new SaveNotice(noticed, &window));
        auto* introduction = new QLabel(QStringLiteral("Drag anything to the right edge of the screen to put it on the shelf."));
        introduction->setWordWrap(true);
        column->addWidget(introduction);
        column->addStretch(1);
        window.resize(440, 240);
        window.show();
        ok &= save(&window, folder, name);
    };
    const QString failing = home.filePath(QStringLiteral("failing"));
    QDir().mkpath(failing);
    // The store is built while its folder still exists, so it starts normally. The folder is
    // removed afterwards, and the change given to setModel() then meets a data file whose folder
    // is gone.
    Store failed(failing + QStringLiteral("/Dovrel.json"), home.filePath(QStringLiteral("failing items")));
    QDir(failing).removeRecursively();
    ShelfModel changed = failed.model();
    changed.newShelf();
    failed.setModel(changed);
    mainWindow(failed, QStringLiteral("10-save-notice"));

    // The broken file has to be there before the store is built, because the store meets it while
    // loading.
    write(home.filePath(QStringLiteral("unreadable/Dovrel.json")), "{ not a shelf");
    Store setAside(home.filePath(QStringLiteral("unreadable/Dovrel.json")), home.filePath(QStringLiteral("unreadable/Shelf items")));
    mainWindow(setAside, QStringLiteral("11-save-notice-with-reveal"));
    return ok ? 0 : 1;
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    // Checked after the application is built, because QApplication takes Qt's own options, such as
    // the platform, out of argc and argv. What remains has to be the program name and one folder.
    if (argc != 2) {
        fprintf(stderr, "Usage: conversation-shots FOLDER\n");
        return 2;
    }
    return photograph(QString::fromLocal8Bit(argv[1]));
}
