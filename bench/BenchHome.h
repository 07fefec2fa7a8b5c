#pragma once

#include "BenchItems.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A private home folder for the benchmarks that read real files, so that nothing of the
// user's is read or written, and a home-sized tree of files in it.
struct BenchHome {
    // Points HOME and the XDG data, config and cache folders into `root`; call it before
    // the application is made.
    static void use(const QTemporaryDir& root)
    {
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" }) {
            const QString folder = root.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
    }

    static void touch(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
    }

    // 50,000 files in the home folder: ten folders of ten folders of ten folders of 50
    // files, made on first use.
    static const QString& tree()
    {
        static const QString root = [] {
            const QString tree = QDir::homePath() + QStringLiteral("/tree");
            for (int t = 0; t < 10; ++t)
                for (int s = 0; s < 10; ++s)
                    for (int u = 0; u < 10; ++u) {
                        const QString folder = tree + QStringLiteral("/t%1/s%2/u%3").arg(t).arg(s).arg(u);
                        QDir().mkpath(folder);
                        for (int f = 0; f < 50; ++f)
                            touch(folder + QStringLiteral("/f%1").arg(f));
                    }
            return tree;
        }();
        return root;
    }

    // File items with bookmarks whose files were deleted, deep in the tree. Each call names
    // its files anew, so no record repeats one whose search already failed.
    static QList<ShelfItem> goneItems(int count)
    {
        static int made = 0;
        const QString folder = tree() + QStringLiteral("/t9/s9/u9");
        QList<ShelfItem> items;
        for (int i = 0; i < count; ++i) {
            const QString path = folder + QStringLiteral("/gone %1").arg(made++);
            touch(path);
            items.append(BenchItems::file(path));
            QFile::remove(path);
        }
        return items;
    }
};
