/*
 * Checks what one shelf item shows and offers: its subtitle, the entries of its menu and what they
 * do, and how presses on a list become drags, menus or picks. Menu tests make an item with real
 * files in a ViewFixture, put it in the fixture's store, build a menu with ItemMenu::make and read
 * it back through `entries` and `entry`. Where entries depend on installed programs, StandIns must
 * narrow PATH before the menu is built. Mouse tests show a OneItemList instead, send events
 * straight to its viewport and count the list's signals with spies.
 */
#include "ItemActions.h"
#include "ItemList.h"
#include "ItemMenu.h"
#include "ItemRow.h"
#include "Pasteboard.h"
#include "ShelfItems.h"
#include "ThumbCache.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {
// The entries as the menu shows them: separators as "-", submenus with their entries.
QStringList entries(const QMenu& menu)
{
    // A separator counts only after a real entry and only once, so "Copy", separator, separator,
    // "Edit" is listed as "Copy", "-", "Edit". A separator at the very end would still be listed.
    QStringList shown;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            if (!shown.isEmpty() && shown.last() != QLatin1String("-"))
                shown.append(QStringLiteral("-"));
        } else if (action->menu()) {
            // The submenu's entries come from this same function and are joined into one string,
            // so a Share menu holding Email becomes the single entry "Share > Email".
            shown.append(action->text() + QLatin1String(" > ") + entries(*action->menu()).join(QLatin1String(", ")));
        } else {
            shown.append(action->text());
        }
    }
    return shown;
}

// Matches the exact text among the menu's direct entries and does not go into submenus; for an
// entry inside one, call it again on that submenu. Returns null when nothing matches, and the
// tests use the result at once, so the text must be one the menu has.
QAction* entry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Delivers the event before returning, so a spy can be checked on the next line. `button` is the
// one that caused the event and `buttons` those still held: a press has the left button in both, a
// move during a press has NoButton and the left button held, a release has the left button and
// none held.
void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A list showing one text item, as the shelf shows it.
struct OneItemList {
    // The list is built from `items`, so `items` must be declared before it; members are made in
    // this order and destroyed in the reverse one.
    ShelfItems items;
    const ShelfItem item = ShelfFiles::textItem(QStringLiteral("one"));
    ItemList list { items };

    OneItemList()
    {
        // The single item is shown by its position 0 in the list given. The list then gets a size
        // and is shown, so that `center` has a laid out row to measure.
        items.show({ item }, { 0 });
        list.resize(240, 300);
        list.show();
    }

    // In the viewport's coordinates, which is why the tests send their events to `list.viewport()`
    // and not to the list.
    QPoint center() const { return list.visualRect(items.index(0)).center(); }
};

// Programs standing in for real ones, the only programs on PATH while this lives, so the
// menu offers what they stand for and nothing the machine happens to have. Their scripts
// use only the shell's own commands.
class StandIns {
public:
    // Each pair is a program's name and the shell script it runs; an empty script makes a program
    // that does nothing and succeeds. The old PATH is saved in the initializer, before the body
    // replaces it. With no programs at all, PATH names an empty folder, so nothing is found by
    // name.
    StandIns(ViewFixture& fixture, const QList<std::pair<QString, QByteArray>>& programs)
        : path(qgetenv("PATH"))
    {
        const QString folder = fixture.root.filePath(QStringLiteral("bin"));
        QDir().mkpath(folder);
        for (const auto& [name, script] : programs) {
            const QString program = fixture.file(QStringLiteral("bin/") + name, "#!/bin/sh\n" + script);
            // The shell has to read a script as well as the system having to run it, so both
            // permissions are needed.
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(folder));
    }
    // PATH belongs to the whole process. Putting it back here also covers a failed check, which
    // returns from the test function early.
    ~StandIns() { qputenv("PATH", path); }
    // A copy would put PATH back a second time, possibly over a value set in between.
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

private:
    QByteArray path;
};

// Expected entries shared by the rows below, in the order the menu shows them. Rows join these
// lists with `+`, so each row spells out only what is particular to its item.
const QStringList fileGroup { "Preview", "Open", "Show in the file manager", "Copy the path", "Copy" };
// One string and not a list, because `entries` folds a submenu into a single entry.
const QString conversions = QStringLiteral(
    "Convert the picture > To JPEG, To PNG, To HEIC, Smaller (1600 px, JPEG), Much smaller (800 px, JPEG)");
// Begins with the separator, so it can follow whatever group comes before it.
const QStringList shelfGroup { "-", "Move to the top", "Remove from the shelf" };
}

// Qt Test runs each `_data` function first and then the test of the same name once for each row.
// The class keeps no state; each run builds its own fixture or list, so no row sees what another
// one did.
class TestItemRow : public QObject {
    Q_OBJECT

private slots:
    void subtitles_data();
    void subtitles();
    void aKeptPicturesPixelSizeShowsOnceRead();
    void menuEntries_data();
    void menuEntries();
    void sharesWithReachableDevices_data();
    void sharesWithReachableDevices();
    void copyingPutsThePathOrTheFileOnTheClipboard();
    void moveToTheTopAndRemove();
    void makeAZipOfOneItem();
    void aPressDragsOnlyAfterMovingMoreThanThreePoints_data();
    void aPressDragsOnlyAfterMovingMoreThanThreePoints();
    void rightClickAndControlClickOpenTheMenu();
    void inSelectionModeAClickPicksAndNothingIsDragged();

private:
    ShelfItem fileItem(ViewFixture& fixture, const QString& kind);
};

// A file item of the kind a test row names, made with real files in the fixture.
ShelfItem TestItemRow::fileItem(ViewFixture& fixture, const QString& kind)
{
    // This file and the missing one both belong in home/Downloads, but only this one is written;
    // for the other just the path is made.
    if (kind == QLatin1String("user file"))
        return ShelfFiles::fileItem(fixture.file(QStringLiteral("home/Downloads/notes.txt")));
    if (kind == QLatin1String("missing file"))
        return ShelfFiles::fileItem(fixture.root.filePath(QStringLiteral("home/Downloads/gone.txt")));
    // The kinds that begin with "kept" hand `fixture.kept` a name and a function. The function
    // writes the file at the path it is given and returns where it ended up.
    if (kind == QLatin1String("kept picture"))
        return ShelfFiles::fileItem(fixture.kept("photo.png", [&](const QString& path) { return fixture.picture(path, QSize(192, 108)); }));
    if (kind == QLatin1String("kept picture in capitals"))
        return ShelfFiles::fileItem(fixture.kept("PHOTO.PNG", [&](const QString& path) { return fixture.picture(path, QSize(40, 30)); }));
    if (kind == QLatin1String("kept folder"))
        return ShelfFiles::fileItem(fixture.kept("Holiday", [&](const QString& path) {
            // Writing a file inside brings the folder into being; the folder's own path is
            // returned, not that of a.txt, so the item is the folder.
            fixture.file(path + QStringLiteral("/a.txt"));
            return fixture.root.filePath(path);
        }));
    if (kind == QLatin1String("kept unknown type"))
        return ShelfFiles::fileItem(fixture.kept("data.zzqx", [&](const QString& path) { return fixture.file(path, "0123456789"); }));
    if (kind == QLatin1String("kept pdf"))
        return ShelfFiles::fileItem(fixture.kept("report.pdf", [&](const QString& path) { return fixture.file(path, QByteArray(2600, 'x')); }));
    // Reached for a kind not listed above. Text and links need no file, so the tests make those
    // items themselves before turning to this function.
    return {};
}

void TestItemRow::subtitles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // A regular expression, anchored at both ends so that nothing extra in the subtitle passes.
    // Dots and question marks are therefore escaped, and the byte count of an encoded picture is
    // left as `\d+`, since it depends on the encoder.
    QTest::addColumn<QString>("expected");

    QTest::newRow("link") << "link" << "https://example.org/a?b=c" << "^https://example\\.org/a\\?b=c$";
    QTest::newRow("five letters, one accented") << "text" << QString::fromUtf8("caf\u00e9s") << "^Text, 5 characters$";
    // Six code points, c a f e U+0301 s, but still five characters: the count follows what a
    // reader sees, not how the text is stored.
    QTest::newRow("accent as a combining mark") << "text" << QString::fromUtf8("cafe\u0301s") << "^Text, 5 characters$";
    QTest::newRow("empty text") << "text" << "" << "^Text, 0 characters$";
    // Three people joined by two zero-width joiners: five code points and eight UTF-16 units,
    // counted as one.
    QTest::newRow("a family is one character") << "text" << QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467") << "^Text, 1 characters$";
    QTest::newRow("a line break of two code points") << "text" << "a\r\nb" << "^Text, 3 characters$";
    QTest::newRow("missing file") << "missing file" << "" << "^File not found$";
    // The file is home/Downloads/notes.txt, so its subtitle is the name of the folder it lies in,
    // without size or type.
    QTest::newRow("the user's own file") << "user file" << "" << "^Downloads$";
    QTest::newRow("kept picture") << "kept picture" << "" << "^192\u00D7108, \\d+ bytes, PNG image$";
    QTest::newRow("kept picture in capitals") << "kept picture in capitals" << "" << "^40\u00D730, \\d+ bytes, PNG image$";
    QTest::newRow("kept folder") << "kept folder" << "" << "^Folder$";
    QTest::newRow("kept file of no known type") << "kept unknown type" << "" << "^10 bytes, File$";
    // The file holds 2600 bytes, so this also pins the rounding: 3 kB, not cut down to 2.
    QTest::newRow("kept PDF") << "kept pdf" << "" << "^3 kB, PDF document$";
}

void TestItemRow::subtitles()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ViewFixture fixture;
    // Only links and texts use the `text` column; file kinds are told apart by `kind` alone.
    ShelfItem item = kind == QLatin1String("link") ? ViewFixture::link(text)
        : kind == QLatin1String("text")            ? ShelfFiles::textItem(text)
                                                   : fileItem(fixture, kind);
    ThumbCache thumbs;
    ItemRow row(fixture.store, thumbs);
    const std::optional<QString> path = row.locate(item);
    // Pixel sizes are read with the thumbnail, as drawing the row asks for it.
    if (path) {
        // The spy must exist before `make` is called, or a quick answer could be missed. `ready`
        // also comes for a file that has no thumbnail, such as a plain text file, so the wait ends
        // for those too.
        QSignalSpy made(&thumbs, &ThumbCache::ready);
        thumbs.make(item.id, *path, ItemRow::box, 1, item.isImage());
        QVERIFY(made.wait());
    }
    const QString subtitle = row.subtitle(item, path);
    // Prints the subtitle on failure, as a failed match would otherwise not tell what the row
    // said.
    QVERIFY2(QRegularExpression(expected).match(subtitle).hasMatch(), qPrintable(subtitle));
}

void TestItemRow::aKeptPicturesPixelSizeShowsOnceRead()
{
    ViewFixture fixture;
    const ShelfItem item = fileItem(fixture, QStringLiteral("kept picture"));
    ThumbCache thumbs;
    ItemRow row(fixture.store, thumbs);
    // Asked before any thumbnail is made, so the subtitle has only the file's size and type. This
    // check has to stay above `make`.
    QVERIFY(QRegularExpression("^\\d+ bytes, PNG image$").match(row.subtitle(item, item.path)).hasMatch());
    thumbs.make(item.id, item.path, ItemRow::box, 1, true);
    // The thumbnail is made in the background, so the check is repeated while events run. The same
    // row object gives the longer subtitle, so the pixel size is looked up each time it is asked
    // for and not fixed when the row is made.
    QTRY_VERIFY(row.subtitle(item, item.path).startsWith(QStringLiteral("192\u00D7108, ")));
}

void TestItemRow::menuEntries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("user file") << "user file" << false
                               << fileGroup + QStringList { "-", "Rename on the shelf\u2026", "Make a ZIP" } + shelfGroup;
    QTest::newRow("user file, with a mail program") << "user file" << true
        << fileGroup + QStringList { "Share > Email", "-", "Rename on the shelf\u2026", "Make a ZIP" } + shelfGroup;
    // The file is PHOTO.PNG, so the conversions have to be offered whatever the case of the
    // extension.
    QTest::newRow("picture in capitals") << "kept picture in capitals" << false
        << fileGroup + QStringList { "-", "Rename on the shelf\u2026", "Make a ZIP", conversions, "Make a PDF" } + shelfGroup;
    // Without the first group the list begins directly with the renaming entry, as a separator at
    // the top is not listed.
    QTest::newRow("missing file: no first group") << "missing file" << false
                                                  << QStringList { "Rename on the shelf\u2026", "Make a ZIP" } + shelfGroup;
    QTest::newRow("text") << "text" << false << QStringList { "Copy", "-", "Edit\u2026" } + shelfGroup;
    QTest::newRow("text, with a mail program") << "text" << true << QStringList { "Copy", "Share > Email", "-", "Edit\u2026" } + shelfGroup;
    QTest::newRow("link") << "link" << false << QStringList { "Open", "Copy", "-", "Edit\u2026" } + shelfGroup;
    // The space in the host keeps this address from being a valid URL. Copying and editing stay on
    // offer, since they need only the text.
    QTest::newRow("link that is no URL: no Open") << "broken link" << false << QStringList { "Copy", "-", "Edit\u2026" } + shelfGroup;
}

void TestItemRow::menuEntries()
{
    QFETCH(QString, kind);
    QFETCH(bool, mail);
    QFETCH(QStringList, expected);
    ViewFixture fixture;
    std::optional<StandIns> programs;
    // Held in an optional so that PATH can be put back before the test function ends. Without a
    // mail program the list is empty, but PATH is still narrowed, so a mail program on the machine
    // can't add an entry.
    programs.emplace(fixture, mail ? QList<std::pair<QString, QByteArray>> { { QStringLiteral("xdg-email"), QByteArray() } }
                                   : QList<std::pair<QString, QByteArray>> {});
    const ShelfItem item = kind == QLatin1String("text") ? ShelfFiles::textItem(QStringLiteral("hello"))
        : kind == QLatin1String("link")                  ? ViewFixture::link(QStringLiteral("https://example.org/"))
        : kind == QLatin1String("broken link")           ? ViewFixture::link(QStringLiteral("http://exa mple.org/%zz"))
                                                         : fileItem(fixture, kind);
    fixture.put({ item });
    ItemActions actions(fixture.store, fixture.intake);
    // Both callbacks do nothing, as no entry is triggered here; only the menu's contents matter.
    std::unique_ptr<QMenu> menu(ItemMenu::make(item, fixture.store.url(item), fixture.store, actions, Pasteboard::shared(),
        { [](const QString&) { }, [](const ShelfItem&) { } }, nullptr));
    // The menu was built under the narrowed PATH, so the entries compared below are not affected
    // by putting it back.
    programs.reset();
    QCOMPARE(entries(*menu), expected);
}

void TestItemRow::sharesWithReachableDevices_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<QString>("share");
    // The entry chosen and the target it sends, or none.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("sent");

    QTest::newRow("file to the one device") << "user file" << QByteArray("a1b2 Pixel 7\n") << "Share > Send to Pixel 7"
                                            << "Send to Pixel 7" << "file";
    // Choosing the second of two shows that the id sent belongs to the chosen entry and is not
    // simply the first one listed.
    QTest::newRow("link to the second device") << "link" << QByteArray("a1b2 Pixel 7\nc3d4 Kitchen tablet\n")
                                               << "Share > Send to Pixel 7, Send to Kitchen tablet" << "Send to Kitchen tablet"
                                               << "https://example.org/page?a=1";
    // A device is reachable here, yet no Share entry is expected, so its absence comes from the
    // kind of item.
    QTest::newRow("text is not sent") << "text" << QByteArray("a1b2 Pixel 7\n") << QString() << QString() << QString();
    QTest::newRow("no device reachable") << "user file" << QByteArray() << QString() << QString() << QString();
    QTest::newRow("a line without a name") << "user file" << QByteArray("a1b2\n") << QString() << QString() << QString();
}

void TestItemRow::sharesWithReachableDevices()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, devices);
    QFETCH(QString, share);
    QFETCH(QString, chosen);
    QFETCH(QString, sent);
    ViewFixture fixture;
    const QString record = fixture.root.filePath(QStringLiteral("sent"));
    // Lists `devices` as the real command does with these options; records any other call.
    const StandIns kdeconnect(fixture, { { QStringLiteral("kdeconnect-cli"),
        "if [ \"$*\" = '--list-available --id-name-only' ]; then printf '" + devices + "'; exit 0; fi\n"
        "printf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\n" } });
    const ShelfItem item = kind == QLatin1String("text") ? ShelfFiles::textItem(QStringLiteral("hello"))
        : kind == QLatin1String("link")                  ? ViewFixture::link(QStringLiteral("https://example.org/page?a=1"))
                                                         : fileItem(fixture, kind);
    fixture.put({ item });
    ItemActions actions(fixture.store, fixture.intake);
    std::unique_ptr<QMenu> menu(ItemMenu::make(item, fixture.store.url(item), fixture.store, actions, Pasteboard::shared(),
        { [](const QString&) { }, [](const ShelfItem&) { } }, nullptr));

    // Only the Share entry is of interest, so the rest of the menu can change without touching
    // these rows. An empty `share` means that no such entry may appear, hence the comparison with
    // an empty list.
    const QStringList shown = entries(*menu).filter(QStringLiteral("Share"));
    QCOMPARE(shown, share.isEmpty() ? QStringList() : QStringList { share });
    if (chosen.isEmpty())
        return;
    QMenu* shareMenu = entry(*menu, QStringLiteral("Share"))->menu();
    entry(*shareMenu, chosen)->trigger();
    // The file's path is known only once the fixture exists, so the row says "file" and the path
    // is filled in here.
    const QString target = sent == QLatin1String("file") ? item.path : sent;
    const QString id = chosen.endsWith(QLatin1String("Pixel 7")) ? QStringLiteral("a1b2") : QStringLiteral("c3d4");
    // The command runs as a process of its own, so its record is read again until it is complete.
    // For the tablet it must hold four lines: --share, the link, --device and c3d4.
    QTRY_COMPARE(QString::fromUtf8(ShelfFiles::read(record)), "--share\n" + target + "\n--device\n" + id + '\n');
}

void TestItemRow::copyingPutsThePathOrTheFileOnTheClipboard()
{
    ViewFixture fixture;
    const ShelfItem item = fileItem(fixture, QStringLiteral("user file"));
    fixture.put({ item });
    ItemActions actions(fixture.store, fixture.intake);
    std::unique_ptr<QMenu> menu(ItemMenu::make(item, fixture.store.url(item), fixture.store, actions, Pasteboard::shared(),
        { [](const QString&) { }, [](const ShelfItem&) { } }, nullptr));

    // Both entries are triggered from the same menu, and the second replaces what the first put on
    // the clipboard: plain text first, then a reference to the file as a local URL.
    entry(*menu, QStringLiteral("Copy the path"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), item.path);
    entry(*menu, QStringLiteral("Copy"))->trigger();
    QCOMPARE(QApplication::clipboard()->mimeData()->urls(), QList<QUrl> { QUrl::fromLocalFile(item.path) });
}

void TestItemRow::moveToTheTopAndRemove()
{
    ViewFixture fixture;
    const ShelfItem top = ShelfFiles::textItem(QStringLiteral("top"));
    const ShelfItem picture = fileItem(fixture, QStringLiteral("kept picture"));
    // The picture starts second, so that moving it to the top makes a difference that can be seen.
    fixture.put({ top, picture });
    ItemActions actions(fixture.store, fixture.intake);
    // Builds a new menu for each action, as the shelf has changed in between. The temporary menu
    // lives until the end of the statement that triggers its entry.
    const auto menuFor = [&](const ShelfItem& item) {
        return std::unique_ptr<QMenu>(ItemMenu::make(item, fixture.store.url(item), fixture.store, actions, Pasteboard::shared(),
            { [](const QString&) { }, [](const ShelfItem&) { } }, nullptr));
    };

    entry(*menuFor(picture), QStringLiteral("Move to the top"))->trigger();
    QCOMPARE(fixture.store.shelf().items.first().id, picture.id);

    // Removed at once, with its kept copy, and nothing asked.
    entry(*menuFor(picture), QStringLiteral("Remove from the shelf"))->trigger();
    QCOMPARE(fixture.store.shelf().items.size(), 1);
    // Looks at the folder around the kept copy, not just the file, so an empty folder left behind
    // would fail the test.
    QVERIFY(!QFileInfo::exists(QFileInfo(picture.path).path()));
}

void TestItemRow::makeAZipOfOneItem()
{
    ViewFixture fixture;
    const ShelfItem item = fileItem(fixture, QStringLiteral("user file"));
    fixture.put({ item });
    ItemActions actions(fixture.store, fixture.intake);
    // Set up before the entry is triggered, since the archive is made in the background and
    // `finished` is the sign that the shelf may be looked at.
    QSignalSpy finished(&actions, &ItemActions::finished);
    std::unique_ptr<QMenu> menu(ItemMenu::make(item, fixture.store.url(item), fixture.store, actions, Pasteboard::shared(),
        { [](const QString&) { }, [](const ShelfItem&) { } }, nullptr));

    entry(*menu, QStringLiteral("Make a ZIP"))->trigger();
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), 1);
    const QList<ShelfItem> items = fixture.store.shelf().items;
    QCOMPARE(items.size(), 2);
    // The archive goes in first and takes the file's name with the extension exchanged, notes.txt
    // giving notes.zip. The original stays, so there are two items.
    QCOMPARE(items.first().name, QStringLiteral("notes.zip"));
    // The added slash keeps a neighbouring folder whose name merely begins the same way from
    // passing.
    QVERIFY(items.first().path.startsWith(fixture.folder + u'/'));
}

void TestItemRow::aPressDragsOnlyAfterMovingMoreThanThreePoints_data()
{
    QTest::addColumn<QPointF>("move");
    QTest::addColumn<bool>("drags");

    // Exactly three points is still no drag; the distance has to be greater than three.
    QTest::newRow("3 points across") << QPointF(3, 0) << false;
    // The straight distance is the root of 2.1² + 2.1², about 2.97. Adding the two parts would
    // give 4.2 and start a drag, so this row tells the two measures apart.
    QTest::newRow("2.97 points on a diagonal") << QPointF(2.1, 2.1) << false;
    QTest::newRow("4 points across") << QPointF(4, 0) << true;
    QTest::newRow("4 points up") << QPointF(0, -4) << true;
}

void TestItemRow::aPressDragsOnlyAfterMovingMoreThanThreePoints()
{
    QFETCH(QPointF, move);
    QFETCH(bool, drags);
    OneItemList shown;
    ItemList& list = shown.list;
    QSignalSpy dragged(&list, &ItemList::dragRequested);
    const QPointF at = shown.center();

    mouse(list.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(list.viewport(), QEvent::MouseMove, at + move, Qt::NoButton, Qt::LeftButton);
    // A single step away from the press; whether this one starts the drag is what the rows differ
    // in.
    QCOMPARE(dragged.size(), drags ? 1 : 0);
    // One drag per press, however far the pointer goes on.
    mouse(list.viewport(), QEvent::MouseMove, at + move * 3, Qt::NoButton, Qt::LeftButton);
    // For the short moves the drag starts only now, three times as far out: 3 points have become
    // 9, and 2.97 about 8.9. For the long ones the count stays at the drag already begun.
    QCOMPARE(dragged.size(), 1);
    mouse(list.viewport(), QEvent::MouseButtonRelease, at + move * 3, Qt::LeftButton, Qt::NoButton);
    // A release ends the press: moving on starts nothing.
    mouse(list.viewport(), QEvent::MouseMove, at + move * 5, Qt::NoButton, Qt::NoButton);
    QCOMPARE(dragged.size(), 1);
}

void TestItemRow::rightClickAndControlClickOpenTheMenu()
{
    OneItemList shown;
    ItemList& list = shown.list;
    QSignalSpy menus(&list, &ItemList::menuRequested);
    QSignalSpy dragged(&list, &ItemList::dragRequested);
    const QPoint at = shown.center();

    // An event sent by hand is not turned into others, so a right press would bring no context
    // menu event with it; the test sends that event itself.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &rightClick);
    QCOMPARE(menus.size(), 1);

    mouse(list.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // Ten points is well past the drag distance, so a press with Control held must not count as
    // the start of a drag. The count below shows one more menu for the whole gesture.
    mouse(list.viewport(), QEvent::MouseMove, at + QPoint(10, 0), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(menus.size(), 2);
    // The signal carries the item under the pointer, and the id shows that it is the right one.
    QCOMPARE(menus.last().first().value<ShelfItem>().id, shown.item.id);
    QCOMPARE(dragged.size(), 0);
}

void TestItemRow::inSelectionModeAClickPicksAndNothingIsDragged()
{
    OneItemList shown;
    ItemList& list = shown.list;
    // Set before the press, so the whole gesture takes place in selection mode.
    list.setSelecting(true);
    QSignalSpy toggled(&list, &ItemList::toggled);
    QSignalSpy dragged(&list, &ItemList::dragRequested);
    const QPointF at = shown.center();

    mouse(list.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(list.viewport(), QEvent::MouseMove, at + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    // Released ten points from the press but still on the row. Outside selection mode this would
    // have been a drag; here it counts as one pick, reported once for press and release together.
    mouse(list.viewport(), QEvent::MouseButtonRelease, at + QPointF(10, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dragged.size(), 0);
    QCOMPARE(toggled.size(), 1);
    QCOMPARE(toggled.first().first().toUuid(), shown.item.id);
}

// Starts a QApplication, which the widgets and the clipboard need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestItemRow)
#include "tst_ItemRow.moc"
