/*
 * Turns a Request into one compact JSON object and back, with the command as a name, not its enum
 * number. Both directions search the same table, so a command with a row there reads back as
 * itself.
 */
#include "Request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace {
using Command = Request::Command;

// A new Command needs a row here: without one, `nameOf` gives an empty name, which `fromBytes`
// refuses.
constexpr std::array<std::pair<Command, const char*>, 11> commandNames { {
    { Command::Activate, "activate" },
    { Command::Toggle, "toggle" },
    { Command::Show, "show" },
    { Command::Hide, "hide" },
    { Command::AddFiles, "add-files" },
    { Command::AddText, "add-text" },
    { Command::List, "list" },
    { Command::Quit, "quit" },
    { Command::NewShelf, "new-shelf" },
    { Command::CurrentShelf, "current-shelf" },
    { Command::AddMade, "add-made" },
} };

QString nameOf(Command command)
{
    for (const auto& [value, name] : commandNames)
        if (value == command)
            return QString::fromLatin1(name);
    return {};
}

std::optional<Command> commandNamed(const QString& text)
{
    for (const auto& [value, name] : commandNames)
        if (text == QLatin1String(name))
            return value;
    return std::nullopt;
}
}

QByteArray Request::toBytes() const
{
    QJsonObject object;
    object.insert(QStringLiteral("command"), nameOf(command));
    object.insert(QStringLiteral("values"), QJsonArray::fromStringList(values));
    object.insert(QStringLiteral("json"), json);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Request> Request::fromBytes(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing or non-string command becomes empty text, which matches no row and is refused like
    // an unknown name.
    const std::optional<Command> command = commandNamed(object.value(QStringLiteral("command")).toString());
    const QJsonValue values = object.value(QStringLiteral("values"));
    const QJsonValue json = object.value(QStringLiteral("json"));
    // Both fields must be present even for a command that uses neither, since an absent one is
    // undefined, neither array nor boolean. Keys other than these three are ignored.
    if (!command || !values.isArray() || !json.isBool())
        return std::nullopt;
    Request request;
    request.command = *command;
    request.json = json.toBool();
    for (const QJsonValue& value : values.toArray()) {
        // One wrong entry refuses the whole request: ["/a", 5] gives nothing, not a request for
        // "/a" alone.
        if (!value.isString())
            return std::nullopt;
        request.values.append(value.toString());
    }
    return request;
}
