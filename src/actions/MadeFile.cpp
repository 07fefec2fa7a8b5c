/*
 * Makes the folder and path for one new file and removes both again unless the result is
 * confirmed. `create` makes the folder, the caller writes to the path or through `write`, and
 * `keep` has to come last, since the destructor deletes the folder while `kept` is false.
 */
#include "MadeFile.h"

#include "AtomicFile.h"
#include "DataFile.h"
#include "FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>

std::optional<MadeFile> MadeFile::create(const QString& itemsFolder, const QString& fileName)
{
    if (!isPlainName(fileName))
        return std::nullopt;
    const QString holder = DataFile::uuidText(QUuid::createUuid());
    const QByteArray folder = QFile::encodeName(itemsFolder + u'/' + holder);
    // Plain `mkdir` fails if the folder already exists, so the destructor can only remove a folder
    // made here.
    if (!QDir().mkpath(itemsFolder) || ::mkdir(folder.constData(), S_IRWXU) != 0)
        return std::nullopt;
    // Filling the optional moves this temporary, whose destructor then runs with `kept` set and
    // leaves the folder alone.
    return MadeFile(itemsFolder, holder, fileName);
}

bool MadeFile::isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".")
        && name != QLatin1String("..");
}

MadeFile::MadeFile(const QString& itemsFolder, const QString& holder, const QString& fileName)
    : itemsFolder(itemsFolder)
    , holder(holder)
    , file(itemsFolder + u'/' + holder + u'/' + fileName)
{
}

MadeFile::MadeFile(MadeFile&& other) noexcept
    : itemsFolder(std::move(other.itemsFolder))
    , holder(std::move(other.holder))
    , file(std::move(other.file))
    , kept(other.kept)
{
    // The moved-from value no longer owns the folder.
    other.kept = true;
}

MadeFile::~MadeFile()
{
    if (!kept)
        FileTree::removeEntry(itemsFolder, QFile::encodeName(holder));
}

bool MadeFile::write(const QByteArray& bytes) const
{
    return AtomicFile::write(file, bytes);
}

std::optional<QString> MadeFile::keep()
{
    // When either step fails, `kept` stays false and the destructor still clears up.
    if (!QFileInfo(file).isFile()
        || !QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::nullopt;
    kept = true;
    return file;
}
