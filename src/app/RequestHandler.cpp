/*
 * Turns each request from a `dovrel` call into an action and a reply. What concerns windows or
 * quitting leaves as a signal, so this class needs to know no window; what concerns the shelf goes
 * straight to the store or the intake. Requests that add items are answered from the store's state
 * afterwards, so the caller learns when the change could not be saved.
 */
#include "RequestHandler.h"

#include "DataFile.h"
#include "Intake.h"
#include "ItemsFolder.h"
#include "Store.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// Keeps a value within its column and line of the listing. The backslash is escaped as well, so
// the result can be read back without doubt: a tab becomes `\t`, while a typed backslash and t
// become `\\t`.
QString escaped(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\t':
            result += QLatin1String("\\t");
            break;
        case u'\n':
            result += QLatin1String("\\n");
            break;
        case u'\r':
            result += QLatin1String("\\r");
            break;
        case u'\\':
            result += QLatin1String("\\\\");
            break;
        default:
            result += c;
        }
    }
    return result;
}
}

RequestHandler::RequestHandler(Store& store, Intake& intake, QObject* parent)
    : QObject(parent)
    , store(store)
    , intake(intake)
{
}

Reply RequestHandler::serve(const Request& request)
{
    using Command = Request::Command;
    switch (request.command) {
    case Command::Activate:
        emit mainWindowRequested();
        break;
    case Command::Toggle:
        emit panelToggleRequested();
        break;
    case Command::Show:
        emit panelShowRequested();
        break;
    case Command::Hide:
        emit panelHideRequested();
        break;
    case Command::AddFiles:
        // The caller may run in another directory, so a relative path would point elsewhere here.
        // One such path refuses the whole request before anything is added.
        if (!std::all_of(request.values.begin(), request.values.end(), QDir::isAbsolutePath))
            return Reply::failure(QStringLiteral("Paths must be absolute."));
        intake.addFiles(request.values);
        return savedOrWhyNot();
    case Command::AddText:
        intake.addText(request.values.value(0));
        return savedOrWhyNot();
    case Command::List:
        return list(request.json);
    case Command::Quit:
        emit quitRequested();
        break;
    case Command::NewShelf: {
        // The change is made on a copy and handed back whole, so the store takes the new shelf
        // through `setModel`.
        ShelfModel model = store.model();
        model.newShelf();
        store.setModel(model);
        emit panelShowRequested();
        break;
    }
    case Command::CurrentShelf:
        // Sent without escaping or a line end, since `MakeCommand` takes the whole output as the
        // name.
        return Reply { 0, store.shelf().name.toUtf8(), {} };
    case Command::AddMade:
        return addMade(request.values);
    }
    // For the requests that were only passed on or made a new shelf; it does not say that a window
    // has appeared.
    return {};
}

QString RequestHandler::listLines(const QList<ShelfItem>& items)
{
    QString lines;
    for (const ShelfItem& item : items) {
        const QString& value = item.kind == ItemKind::File ? item.path : item.text;
        lines += textValue(item.kind) + QLatin1Char('\t') + escaped(item.name) + QLatin1Char('\t') + escaped(value)
            + QLatin1Char('\n');
    }
    return lines;
}

Reply RequestHandler::addMade(const QStringList& paths)
{
    QList<Store::Kept> kept;
    for (const QString& path : paths) {
        // Only what an action wrote alone into a folder of its own may become a kept copy,
        // which the shelf deletes with its item.
        const std::optional<QString> part = ItemsFolder::ownedPart(path, store.folder());
        const QFileInfo file(path);
        // The part inside the items folder must have a slash: "a/b.pdf" passes, "b.pdf" lying
        // directly in the folder does not. Links are refused separately because `isFile` looks at
        // what a link points to.
        if (!QDir::isAbsolutePath(path) || !part || !part->contains(u'/') || file.isSymLink() || !file.isFile())
            return Reply::failure(QStringLiteral("Not a file Dovrel made: ") + path);
        kept.append(Store::Kept { path, std::nullopt });
    }
    // Reached only when every path has passed, so one bad path means none are added.
    intake.addCopies(kept);
    QByteArray landed;
    // Reads back what is on the shelf instead of repeating the request, since copies may have been
    // left out. If one of two paths is there, only that one is reported; the order is the shelf's.
    for (const ShelfItem& item : store.shelf().items)
        if (paths.contains(item.path))
            landed += item.path.toUtf8() + '\n';
    if (landed.isEmpty())
        return Reply::failure(QStringLiteral("The shelf already holds what was made."));
    if (const std::optional<QString> reason = store.unsaved())
        return Reply::failure(*reason);
    return Reply { 0, landed, {} };
}

Reply RequestHandler::savedOrWhyNot() const
{
    if (const std::optional<QString> reason = store.unsaved())
        return Reply::failure(*reason);
    return {};
}

Reply RequestHandler::list(bool json) const
{
    const ShelfModel& model = store.model();
    const QList<ShelfItem>& items = model.shelves.at(model.currentIndex()).items;
    if (!json)
        return Reply { 0, listLines(items).toUtf8(), {} };
    // Writing may fail, and then the caller gets a reason instead of an empty list.
    const std::optional<QByteArray> bytes = DataFile::writeItems(items);
    if (!bytes)
        return Reply::failure(QStringLiteral("The shelf could not be written as JSON."));
    return Reply { 0, *bytes + '\n', {} };
}
