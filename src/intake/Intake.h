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
    // The first of `dropPlans`, or Nothing.
    static DropPlan dropPlan(const QStringList& registered, const QStringList& openInPlace);
    // Every way to load one dropped thing, best first: a later one is used only when the
    // earlier ones give nothing (a picture that does not decode, an address that does not
    // load). Pictures the codec reads come first, then one it does not judge (SVG), kept as
    // its bytes, then the link, then the text; other data only when there is neither.
    static QList<DropPlan> dropPlans(const QStringList& registered, const QStringList& openInPlace);

    // The user's own files, referenced where they are.
    void addFiles(const QStringList& paths);
    // Copies in the items folder, put on the shelf `onShelf` while it exists, else on the
    // current one; a copy whose item the shelf already holds is deleted.
    void addCopies(const QList<Store::Kept>& kept, const std::optional<QUuid>& onShelf = std::nullopt);
    void addText(const QString& text);
    // Writes the bytes as a new kept copy named `name` with the extension `ext` (may be empty).
    void addData(const QByteArray& bytes, const QString& ext, const QString& name);
    // The file work of addData, for bytes made on a worker thread: writes them as a new kept
    // copy in the items folder `folder`. Any thread; addCopies then puts it on the shelf.
    static std::optional<Store::Kept> keepData(const QByteArray& bytes, const QString& ext, const QString& name,
        const QString& folder);
    // The items folder that keepData writes into.
    QString itemsFolder() const;
    // Whether a kept copy of this file is among `known`. Any thread.
    static bool alreadyKept(const QString& path, const QList<ShelfItem::Original>& known);

private:
    // One item to put on the shelf; `kept` when its file is a copy made for it.
    struct Addition {
        ShelfItem item;
        bool kept = false;
    };
    // What one load gave. `settled`: no later plan of the same thing is tried, because it
    // gave an item or is on the shelf already.
    struct Outcome {
        std::optional<Addition> addition;
        bool settled = false;
    };
    using Finish = std::function<void(Outcome)>;
    struct Context;
    struct Keeping;
    class Drop;

    static ShelfItem fileItem(const QString& path, const std::optional<ShelfItem::Original>& original);
    static Addition keptAddition(const Store::Kept& kept);
    static Outcome keptOutcome(const Keeping& keeping);
    static std::optional<Addition> textAddition(const QString& text);
    static Outcome outcome(const std::optional<Addition>& addition);
    static bool isKnown(const ShelfItem::Original& fingerprint, const QList<ShelfItem::Original>& known);

    static void startLoad(const DropProvider& provider, const DropPlan& plan, const Context& context, const Finish& finish);
    static Outcome fileUrlLoaded(const QString& path, const Context& context);
    static Outcome copyLoaded(const QString& temporary, const DropPlan& plan,
        const std::optional<QString>& suggestedName, const Context& context);

    void add(const QList<Addition>& additions, const std::optional<QUuid>& onShelf = std::nullopt);
    // `unused`: copies kept for plans that lost to an earlier one.
    void finishDrop(const QList<Addition>& additions, const QList<ShelfItem>& unused, int loads);

    Store& store;
};
