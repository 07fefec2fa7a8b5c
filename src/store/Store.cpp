#include "Store.h"

#include "DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

bool makeOwnerOnlyFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, ownerOnlyFolder);
    return true;
}
}

Store::Store(std::optional<QString> file, std::optional<QString> folder, std::optional<bool> emptyUnpinned, QObject* parent)
    : QObject(parent)
    , dataFile(std::move(file))
    , itemsPath(folder.value_or(itemsFolder()))
{
    Loaded loaded = read(dataFile);
    switch (loaded.outcome) {
    case Loaded::Model:
        // Dropping items whose kept copies are gone comes here, before the unpinned
        // shelves are emptied, once kept copies are located.
        if (emptyUnpinned.value_or(true)) {
            for (Shelf& shelf : loaded.model.shelves)
                if (!shelf.pinned)
                    shelf.items.clear();
            loaded.model.ensureOne();
        }
        current = loaded.model;
        // Tidying the items folder comes here, after the model is set, once it exists.
        break;
    case Loaded::Unreadable:
        setAsidePath = loaded.movedTo;
        blocked = !loaded.movedTo.has_value();
        break;
    case Loaded::Nothing:
        break;
    }
}

Store& Store::shared()
{
    static Store* store = new Store(defaultFile());
    return *store;
}

std::optional<QString> Store::dataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return base + QStringLiteral("/Dovrel");
}

std::optional<QString> Store::defaultFile()
{
    const std::optional<QString> folder = dataFolder();
    if (!folder)
        return std::nullopt;
    makeOwnerOnlyFolder(*folder);
    return *folder + QStringLiteral("/Dovrel.json");
}

QString Store::itemsFolder()
{
    static const QString folder = [] {
        const QString path = dataFolder().value_or(QDir::tempPath() + QStringLiteral("/Dovrel")) + QStringLiteral("/Shelf items");
        makeOwnerOnlyFolder(path);
        return path;
    }();
    return folder;
}

std::optional<QString> Store::putAside(const QString& file, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString stamp = QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") + stamp);
    QString candidate = stem + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + QStringLiteral("-%1.json").arg(n);
    if (!QFile::rename(file, candidate))
        return std::nullopt;
    return candidate;
}

Store::Loaded Store::read(const std::optional<QString>& file)
{
    Loaded loaded;
    if (!file)
        return loaded;
    const QFileInfo info(*file);
    if (!info.exists() && !info.isSymLink())
        return loaded;
    loaded.outcome = Loaded::Unreadable;
    // A folder, a pipe or a device is not a data file and must never be read from or replaced.
    if (!info.isFile())
        return loaded;
    QFile input(*file);
    if (!input.open(QIODevice::ReadOnly))
        return loaded;
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return loaded;
    input.close();
    if (std::optional<ShelfModel> model = DataFile::read(bytes)) {
        loaded.outcome = Loaded::Model;
        loaded.model = std::move(*model);
    } else {
        loaded.movedTo = putAside(*file, QDateTime::currentDateTime());
    }
    return loaded;
}

void Store::setModel(const ShelfModel& model)
{
    const bool different = !(model == current);
    current = model;
    emit changed();
    if (different)
        save();
}

void Store::save()
{
    if (!dataFile || blocked)
        return;
    const std::optional<QByteArray> bytes = DataFile::write(current);
    if (!bytes)
        return;
    QSaveFile output(*dataFile);
    bool written = output.open(QIODevice::WriteOnly);
    written = written && output.setPermissions(ownerOnlyFile);
    written = written && output.write(*bytes) == bytes->size();
    written = written && output.commit();
    if (!written)
        output.cancelWriting();
    setSaveFailed(!written);
}

void Store::setSaveFailed(bool value)
{
    if (failed == value)
        return;
    failed = value;
    emit changed();
}

void Store::hideNotice()
{
    if (hidden)
        return;
    hidden = true;
    emit changed();
}

void Store::beginLoading()
{
    ++intakes;
    emit changed();
}

void Store::endLoading()
{
    if (intakes == 0)
        return;
    --intakes;
    emit changed();
}

std::optional<QString> Store::notice() const
{
    if (setAsidePath)
        return QStringLiteral("Your earlier shelves could not be opened. A copy was kept as \u201C%1\u201D, so nothing in it is lost.")
            .arg(QFileInfo(*setAsidePath).fileName());
    if (blocked)
        return QStringLiteral("Changes can't be saved right now. Your earlier shelves could not be read, so they are left exactly as they were.");
    if (failed)
        return QStringLiteral("Changes can't be saved right now. Check that there is free space on this device.");
    return std::nullopt;
}
