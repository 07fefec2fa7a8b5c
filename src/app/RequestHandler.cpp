#include "RequestHandler.h"

#include "DataFile.h"
#include "Intake.h"
#include "Store.h"

#include <QDir>

#include <algorithm>

namespace {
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
    }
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
    const std::optional<QByteArray> bytes = DataFile::writeItems(items);
    if (!bytes)
        return Reply::failure(QStringLiteral("The shelf could not be written as JSON."));
    return Reply { 0, *bytes + '\n', {} };
}
