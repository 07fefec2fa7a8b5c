// Saves two documents in turn through a Store, as fast as it can, until it is killed.
#include "SaveKillDocument.h"
#include "Store.h"

#include <QDir>
#include <QFileInfo>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    Store store(file, QFileInfo(file).dir().filePath(QStringLiteral("Shelf items")), false);
    // A data file the store could not read means an earlier kill tore it: stop at once.
    if (store.setAside() || store.saveBlocked())
        return 3;
    const ShelfModel models[] = { SaveKillDocument::make(0), SaveKillDocument::make(1) };
    for (int turn = 0;; turn ^= 1) {
        store.setModel(models[turn]);
        if (store.saveFailed())
            return 4;
    }
}
