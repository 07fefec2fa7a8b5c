/*
 * Builds the menu of one shelf item out of groups that depend on what the item is. A path brings
 * the file entries, a text or link the text entries; after them come renaming, making new files,
 * and the shelf's own entries. Nothing is carried out while building: each entry keeps what it
 * needs in a lambda that runs when it is picked. The store, actions and pasteboard are held by
 * reference, so they must outlive the menu.
 */
#include "ItemMenu.h"

#include "Classify.h"
#include "Desktop.h"
#include "ItemActions.h"
#include "Pasteboard.h"
#include "Store.h"

#include <QMenu>
#include <QUrl>

namespace {
void addFileEntries(QMenu* menu, const QString& path, Pasteboard& pasteboard, const ItemMenu::Calls& calls)
{
    // The callback is copied, as `calls` is only a reference and may be gone by the time the entry
    // is picked.
    menu->addAction(QStringLiteral("Preview"), menu, [preview = calls.preview, path] { preview(path); });
    menu->addAction(QStringLiteral("Open"), menu, [path] { Desktop::open(QUrl::fromLocalFile(path)); });
    menu->addAction(QStringLiteral("Show in the file manager"), menu, [path] { Desktop::reveal(path); });
    menu->addAction(QStringLiteral("Copy the path"), menu, [&pasteboard, path] {
        // Each copying entry clears the pasteboard before it writes its own content.
        pasteboard.clearContents();
        pasteboard.setString(path);
    });
    menu->addAction(QStringLiteral("Copy"), menu, [&pasteboard, path] {
        pasteboard.clearContents();
        pasteboard.writeFile(path);
    });
    if (Desktop::canEmail()) {
        QMenu* share = menu->addMenu(QStringLiteral("Share"));
        share->addAction(QStringLiteral("Email"), share, [path] { Desktop::emailFile(path); });
    }
}

void addTextEntries(QMenu* menu, const ShelfItem& item, Pasteboard& pasteboard)
{
    const QString text = item.text;
    // A link with no usable address gets no Open entry but can still be copied and shared as text.
    if (item.kind == ItemKind::Link)
        if (const std::optional<QUrl> url = Classify::address(text))
            menu->addAction(QStringLiteral("Open"), menu, [url = *url] { Desktop::open(url); });
    menu->addAction(QStringLiteral("Copy"), menu, [&pasteboard, text] {
        pasteboard.clearContents();
        pasteboard.setString(text);
    });
    if (Desktop::canEmail()) {
        QMenu* share = menu->addMenu(QStringLiteral("Share"));
        share->addAction(QStringLiteral("Email"), share, [text] { Desktop::emailText(text); });
    }
}

struct Conversion {
    const char* title;
    const char* format;
    std::optional<int> maxSide;
};

// One menu entry for each row, in this order; a row without a maxSide passes no limit on to the
// conversion.
const Conversion conversions[] = {
    { "To JPEG", "jpeg", std::nullopt },
    { "To PNG", "png", std::nullopt },
    { "To HEIC", "heic", std::nullopt },
    { "Smaller (1600 px, JPEG)", "jpeg", 1600 },
    { "Much smaller (800 px, JPEG)", "jpeg", 800 },
};

void addMakingEntries(QMenu* menu, const ShelfItem& item, ItemActions& actions)
{
    // Any file can be zipped, while the entries after this one are for pictures only.
    if (item.kind == ItemKind::File)
        menu->addAction(QStringLiteral("Make a ZIP"), menu, [&actions, item] { actions.makeZip({ item }); });
    if (!item.isImage())
        return;
    QMenu* convert = menu->addMenu(QStringLiteral("Convert the picture"));
    // The row is captured by value, so each entry keeps its own format and limit after the loop
    // moves on.
    for (const Conversion& conversion : conversions)
        convert->addAction(QString::fromLatin1(conversion.title), convert, [&actions, item, conversion] {
            actions.convertPictures({ item }, QString::fromLatin1(conversion.format), conversion.maxSide);
        });
    menu->addAction(QStringLiteral("Make a PDF"), menu, [&actions, item] { actions.makePdf({ item }); });
}

void addShelfEntries(QMenu* menu, const ShelfItem& item, Store& store)
{
    const QUuid id = item.id;
    menu->addAction(QStringLiteral("Move to the top"), menu, [&store, id] {
        // The model is fetched when the entry is picked, not when the menu is built, so changes
        // made while the menu was open are kept. The move is done on a local copy and takes effect
        // through setModel().
        ShelfModel model = store.model();
        model.move(id, true);
        store.setModel(model);
    });
    menu->addAction(QStringLiteral("Remove from the shelf"), menu, [&store, item] { store.remove(item); });
}
}

QMenu* ItemMenu::make(const ShelfItem& item, const std::optional<QString>& path, Store& store, ItemActions& actions,
    Pasteboard& pasteboard, const Calls& calls, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu deletes itself once closed, and its submenus and entries go with it, so a caller
    // must not keep the pointer beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A file item without a path gets neither group, since there is nothing to open or copy; the
    // entries below are still added.
    if (path)
        addFileEntries(menu, *path, pasteboard, calls);
    else if (item.kind != ItemKind::File)
        addTextEntries(menu, item, pasteboard);
    menu->addSeparator();
    const QString rename = item.kind == ItemKind::File ? QStringLiteral("Rename on the shelf\u2026") : QStringLiteral("Edit\u2026");
    menu->addAction(rename, menu, [call = calls.rename, item] { call(item); });
    addMakingEntries(menu, item, actions);
    menu->addSeparator();
    addShelfEntries(menu, item, store);
    return menu;
}
