/*
 * Builds the context menu of one row from the item and the path found for it: entries to open,
 * copy and share, then to rename and make files, then to move or remove. The entries hold copies
 * of the item, path or text, so they still work if the row changes while the menu is open. The
 * store, the actions and the pasteboard are held by reference and must outlive the menu.
 */
#include "ItemMenu.h"

#include "Classify.h"
#include "Desktop.h"
#include "ItemActions.h"
#include "KdeConnect.h"
#include "MenuLook.h"
#include "Pasteboard.h"
#include "Store.h"

#include <QMenu>
#include <QUrl>

namespace {
// "Share": the mail program where there is one, and each device that can take `sendable`,
// a file's path or a web address (none when empty).
void addShareEntries(QMenu* menu, const std::function<void()>& email, const QString& sendable)
{
    // Both are looked up before the submenu is made, so that it never appears empty. With nothing
    // to send, the devices are not even asked for.
    const bool mail = Desktop::canEmail();
    const QList<KdeConnect::Device> devices = sendable.isEmpty() ? QList<KdeConnect::Device>() : KdeConnect::reachable();
    if (!mail && devices.isEmpty())
        return;
    QMenu* share = menu->addMenu(ItemMenu::tr("Share"));
    if (mail)
        share->addAction(ItemMenu::tr("Email"), share, email);
    for (const KdeConnect::Device& device : devices)
        share->addAction(ItemMenu::tr("Send to %1").arg(device.name), share,
            [device, sendable] { KdeConnect::send(device, sendable); });
}

void addFileEntries(QMenu* menu, const QString& path, Pasteboard& pasteboard, const ItemMenu::Calls& calls)
{
    // Copies the one function out of `calls`, which is a reference and may be gone by the time the
    // entry is chosen.
    menu->addAction(ItemMenu::tr("Preview"), menu, [preview = calls.preview, path] { preview(path); });
    menu->addAction(ItemMenu::tr("Open"), menu, [path] { Desktop::open(QUrl::fromLocalFile(path)); });
    menu->addAction(ItemMenu::tr("Show in the file manager"), menu, [path] { Desktop::reveal(path); });
    menu->addAction(ItemMenu::tr("Copy the path"), menu, [&pasteboard, path] {
        pasteboard.clearContents();
        pasteboard.setString(path);
    });
    menu->addAction(ItemMenu::tr("Copy"), menu, [&pasteboard, path] {
        pasteboard.clearContents();
        pasteboard.writeFile(path);
    });
    addShareEntries(menu, [path] { Desktop::emailFile(path); }, path);
}

void addTextEntries(QMenu* menu, const ShelfItem& item, Pasteboard& pasteboard)
{
    const QString text = item.text;
    // A link whose text does not parse as an address gets neither "Open" nor devices, but can
    // still be copied and mailed, just like plain text.
    const std::optional<QUrl> link = item.kind == ItemKind::Link ? Classify::address(text) : std::nullopt;
    if (link)
        menu->addAction(ItemMenu::tr("Open"), menu, [url = *link] { Desktop::open(url); });
    menu->addAction(ItemMenu::tr("Copy"), menu, [&pasteboard, text] {
        pasteboard.clearContents();
        pasteboard.setString(text);
    });
    addShareEntries(menu, [text] { Desktop::emailText(text); }, link ? link->toString() : QString());
}

// One entry of the conversion submenu. The title is stored untranslated and looked up when the
// menu is built; the other two go to `convertPictures`, so "Much smaller" passes "jpeg" and 800,
// and "To PNG" passes no limit on the side.
struct Conversion {
    const char* title;
    const char* format;
    std::optional<int> maxSide;
};

const Conversion conversions[] = {
    { QT_TRANSLATE_NOOP("ItemMenu", "To JPEG"), "jpeg", std::nullopt },
    { QT_TRANSLATE_NOOP("ItemMenu", "To PNG"), "png", std::nullopt },
    { QT_TRANSLATE_NOOP("ItemMenu", "To HEIC"), "heic", std::nullopt },
    { QT_TRANSLATE_NOOP("ItemMenu", "Smaller (1600 px, JPEG)"), "jpeg", 1600 },
    { QT_TRANSLATE_NOOP("ItemMenu", "Much smaller (800 px, JPEG)"), "jpeg", 800 },
};

// Any file item can be zipped, while converting and making a PDF are offered for pictures only.
// The tickets are dropped here; the signals of `actions` still report each job.
void addMakingEntries(QMenu* menu, const ShelfItem& item, ItemActions& actions)
{
    if (item.kind == ItemKind::File)
        menu->addAction(ItemMenu::tr("Make a ZIP"), menu, [&actions, item] { actions.makeZip({ item }); });
    if (!item.isImage())
        return;
    QMenu* convert = menu->addMenu(ItemMenu::tr("Convert the picture"));
    for (const Conversion& conversion : conversions)
        convert->addAction(ItemMenu::tr(conversion.title), convert, [&actions, item, conversion] {
            actions.convertPictures({ item }, QString::fromLatin1(conversion.format), conversion.maxSide);
        });
    menu->addAction(ItemMenu::tr("Make a PDF"), menu, [&actions, item] { actions.makePdf({ item }); });
}

void addShelfEntries(QMenu* menu, const ShelfItem& item, Store& store)
{
    const QUuid id = item.id;
    menu->addAction(ItemMenu::tr("Move to the top"), menu, [&store, id] {
        // The model is copied when the entry is chosen, not when the menu is built, so changes
        // made meanwhile are kept. The item is named by its id because its place may have shifted.
        ShelfModel model = store.model();
        model.move(id, true);
        store.setModel(model);
    });
    MenuLook::markDestructive(menu->addAction(ItemMenu::tr("Remove from the shelf"), menu, [&store, item] { store.remove(item); }));
}
}

QMenu* ItemMenu::make(const ShelfItem& item, const std::optional<QString>& path, Store& store, ItemActions& actions,
    Pasteboard& pasteboard, const Calls& calls, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu frees itself once closed, and its entries and submenus with it, so the caller must
    // not keep the pointer beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuLook::apply(menu);
    // A file item without a path gets neither group, as there is nothing to open or copy, but it
    // can still be renamed or removed.
    if (path)
        addFileEntries(menu, *path, pasteboard, calls);
    else if (item.kind != ItemKind::File)
        addTextEntries(menu, item, pasteboard);
    menu->addSeparator();
    const QString rename = item.kind == ItemKind::File ? ItemMenu::tr("Rename on the shelf…") : ItemMenu::tr("Edit…");
    menu->addAction(rename, menu, [call = calls.rename, item] { call(item); });
    addMakingEntries(menu, item, actions);
    menu->addSeparator();
    addShelfEntries(menu, item, store);
    return menu;
}
