/*
 * Builds shelf items and models in memory, moves them to and from disk, and takes snapshots of
 * folder trees for comparison. save() and load() combine the program's own DataFile format with
 * the plain write() and read() here. Failures are treated differently by direction: a failed write
 * ends the test program, while a failed read gives an empty result.
 */
#pragma once

#include "DataFile.h"
#include "ShelfModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Real files, items and data files for tests that work in a temporary tree.
struct ShelfFiles {
    // Missing parent folders are created, and an existing file is replaced.
    static void write(const QString& path, const QByteArray& bytes = "content")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Only the path's text is used, so the file need not exist. Each call makes a new id, so two
    // items for one path stay distinct.
    static ShelfItem fileItem(const QString& path, Date added = Date::now())
    {
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKind::File;
        item.name = QFileInfo(path).fileName();
        item.path = path;
        item.added = added;
        return item;
    }

    static ShelfItem textItem(const QString& text, Date added = Date::now())
    {
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKind::Text;
        item.name = text;
        item.text = text;
        item.added = added;
        return item;
    }

    static Shelf shelf(const QString& name, const QList<ShelfItem>& items, bool pinned)
    {
        Shelf shelf;
        shelf.name = name;
        shelf.items = items;
        shelf.pinned = pinned;
        return shelf;
    }

    static ShelfModel model(const QList<Shelf>& shelves)
    {
        ShelfModel model;
        model.shelves = shelves;
        return model;
    }

    static void save(const QString& file, const ShelfModel& model)
    {
        write(file, DataFile::write(model).value());
    }

    // A file that is missing or cannot be parsed gives an empty model, so a test cannot tell these
    // from a saved empty one.
    static ShelfModel load(const QString& file)
    {
        return DataFile::read(read(file)).value_or(ShelfModel());
    }

    // Every entry under `root` except those under `skipped`, with its kind and mode, and
    // its link target or content checksum: two listings differ when anything changed.
    static QStringList listing(const QString& root, const QStringList& skipped = {})
    {
        QStringList entries;
        // Hidden and System bring in dot files and broken links, which would otherwise change
        // unnoticed.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            bool skip = false;
            // The added slash keeps siblings apart: skipping /t/a also skips /t/a/b, but not
            // /t/ab.
            for (const QString& prefix : skipped)
                skip = skip || path == prefix || path.startsWith(prefix + u'/');
            if (skip)
                continue;
            QString entry = path.mid(root.size()) + QStringLiteral(" %1 ").arg(int(info.permissions()), 0, 16);
            // Links are tested first because isDir() follows them and would record a link to a
            // folder as a folder.
            if (info.isSymLink())
                entry += QStringLiteral("link ") + QFile::symLinkTarget(path);
            else if (info.isDir())
                entry += QStringLiteral("folder");
            else
                entry += QStringLiteral("file ") + QString::fromLatin1(QCryptographicHash::hash(read(path), QCryptographicHash::Sha256).toHex());
            entries.append(entry);
        }
        // The iterator promises no order, so unsorted listings of the same tree could differ.
        entries.sort();
        return entries;
    }
};
