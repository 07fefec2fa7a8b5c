#pragma once

#include "DropPlan.h"
#include "DropProvider.h"
#include "ShelfItem.h"
#include "Store.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>


// Everything that puts items on the current shelf from outside: drops, the clipboard, the
// watched folder and the files the actions make. Its operations change the store and run
// on the main thread; the file work of drops runs on worker threads.
class Intake : public QObject {
    Q_OBJECT

public:
    explicit Intake(Store& store, QObject* parent = nullptr);

    // The intake of the running program's store.
    static Intake& shared();

    // Starts loading every usable provider and returns at once; true when any load started.
    // The results of one drop reach the shelf together, with one save, in the providers'
    // order, the first topmost; `loading` stays raised until then.
    bool accept(const QList<DropProvider>& providers);
    static DropPlan dropPlan(const QStringList& registered, const QStringList& openInPlace);

    // The user's own files, referenced where they are.
    void addFiles(const QStringList& paths);
    // Copies in the items folder; a copy whose item the shelf already holds is deleted.
    void addCopies(const QList<Store::Kept>& kept);
    void addText(const QString& text);
    // Writes the bytes as a new kept copy named `name` with the extension `ext` (may be empty).
    void addData(const QByteArray& bytes, const QString& ext, const QString& name);
    // Whether a kept copy of this file is among `known`. Any thread.
    static bool alreadyKept(const QString& path, const QList<ShelfItem::Original>& known);

private:
    // One item to put on the shelf; `kept` when its file is a copy made for it.
    struct Addition {
        ShelfItem item;
        bool kept = false;
    };
    using Finish = std::function<void(std::optional<Addition>)>;
    struct Context;
    struct Keeping;
    class Drop;

    static ShelfItem fileItem(const QString& path, const std::optional<ShelfItem::Original>& original);
    static Addition keptAddition(const Store::Kept& kept);
    static std::optional<Addition> keptAddition(const Keeping& keeping);
    static std::optional<Addition> textAddition(const QString& text);
    static bool isKnown(const ShelfItem::Original& fingerprint, const QList<ShelfItem::Original>& known);

    static void startLoad(const DropProvider& provider, const DropPlan& plan, const Context& context, const Finish& finish);
    static std::optional<Addition> fileUrlLoaded(const QString& path, const Context& context);
    static std::optional<Addition> copyLoaded(const QString& temporary, const DropPlan& plan,
        const std::optional<QString>& suggestedName, const Context& context);

    void add(const QList<Addition>& additions);
    void finishDrop(const QList<Addition>& additions, int loads);

    Store& store;
};
