/*
 * Compares what DataFile::write returns with an EncodedItems cache and without one, after many
 * kinds of change to a ShelfModel. Small edit functions change the model in place and take their
 * choices from a seeded generator; verifySameWrite then writes the model both ways and compares.
 * One test runs each edit from three starting models and then returns to the start, the other
 * walks through 400 mixed edits. Within a test run a single EncodedItems serves all the writes,
 * because entries left by an earlier write are what could be out of date.
 */
#include "DataFile.h"
#include "EncodedItems.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using Edit = void (*)(ShelfModel&, QRandomGenerator&);

// A missing fixture ends the whole run through qFatal, since the table that needs this model could
// not be built without it.
ShelfModel fixtureModel()
{
    QFile file(QStringLiteral(TEST_DATA "/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture expected.json");
    return DataFile::read(file.readAll()).value();
}

// Identifiers come from createUuid and differ between runs; the other fields follow the
// generator's seed. The names bring in quotes, a slash, non-ASCII letters, a surrogate pair and
// the empty string, which differ in how they are escaped or encoded.
ShelfItem makeItem(QRandomGenerator& random)
{
    static const QStringList names { "a.txt", "Übersicht.pdf", "\"quoted\"/slashed", "😀 emoji", "" };
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind(random.bounded(3));
    item.name = names[random.bounded(names.size())];
    item.text = item.kind == ItemKind::File ? QString() : item.name + QStringLiteral("\n\ttext");
    item.path = item.kind == ItemKind::File ? QStringLiteral("/home/ann/") + item.name : QString();
    // About one date in three is exactly 0.0. The others start at 780000000 and, as 1e6 is a
    // double, carry fractions of a second.
    item.added = Date(random.bounded(3) == 0 ? 0.0 : 780000000.0 + random.bounded(1e6));
    if (item.kind == ItemKind::File) {
        item.bookmark = QByteArray("{\"v\":1}");
        // A modified date of 0.0 lets flipModifiedZero turn it into -0.0 on its first call.
        item.original = ShelfItem::Original { item.name, random.bounded(1000), Date(0.0) };
    }
    return item;
}

// Three shelves of mixed items, some dated exactly 0.0 so that a sign of zero can change.
ShelfModel mixedModel()
{
    QRandomGenerator random(11);
    ShelfModel model;
    model.shelves = { Shelf(), Shelf(), Shelf() };
    for (Shelf& shelf : model.shelves)
        for (int n = 0; n < 8; ++n)
            shelf.items.append(makeItem(random));
    model.currentID = model.shelves[1].id;
    return model;
}

// The pointers lead into the model's own lists, so they hold only until a list grows, shrinks or
// is destroyed. Iterating the non-const lists detaches them first, so writing through a pointer
// leaves copies of the model unchanged.
QList<ShelfItem*> allItems(ShelfModel& model)
{
    QList<ShelfItem*> items;
    for (Shelf& shelf : model.shelves)
        for (ShelfItem& item : shelf.items)
            items.append(&item);
    return items;
}

// Null when no shelf holds an item, which callers must check. The draw is over items, so a fuller
// shelf is hit more often.
ShelfItem* pickItem(ShelfModel& model, QRandomGenerator& random)
{
    const QList<ShelfItem*> items = allItems(model);
    return items.isEmpty() ? nullptr : items[random.bounded(int(items.size()))];
}

// Needs at least one shelf. The edits here empty shelves but do not remove them, so a model that
// starts with one stays usable.
Shelf& pickShelf(ShelfModel& model, QRandomGenerator& random)
{
    return model.shelves[random.bounded(int(model.shelves.size()))];
}

// 0.0 becomes -0.0 and anything else 0.0: equal as numbers, written differently.
Date flippedZero(Date date)
{
    // The signbit test is needed because -0.0 == 0 is also true. Repeated calls therefore
    // alternate: 0.0, -0.0, 0.0.
    return Date(date.seconds() == 0 && !std::signbit(date.seconds()) ? -0.0 : 0.0);
}

void rename(ShelfModel& model, QRandomGenerator& random)
{
    if (ShelfItem* item = pickItem(model, random))
        item->name += QStringLiteral("é");
}

void changeDate(ShelfModel& model, QRandomGenerator& random)
{
    if (ShelfItem* item = pickItem(model, random))
        item->added = item->added.addingSeconds(0.25);
}

void flipAddedZero(ShelfModel& model, QRandomGenerator& random)
{
    if (ShelfItem* item = pickItem(model, random))
        item->added = flippedZero(item->added);
}

// An item without an original gets one dated 0.0, which then becomes -0.0. A missing modified date
// counts as Date(1) and so becomes 0.0.
void flipModifiedZero(ShelfModel& model, QRandomGenerator& random)
{
    ShelfItem* item = pickItem(model, random);
    if (!item)
        return;
    if (!item->original)
        item->original = ShelfItem::Original { item->name, std::nullopt, Date(0.0) };
    item->original->modified = flippedZero(item->original->modified.value_or(Date(1)));
}

// Switches between no bookmark and one that is present but empty, two states a cache must tell
// apart. Called twice on an item with {"v":1}, it gives absent, then empty.
void dropBookmark(ShelfModel& model, QRandomGenerator& random)
{
    if (ShelfItem* item = pickItem(model, random))
        item->bookmark = item->bookmark ? std::nullopt : std::optional<QByteArray>(QByteArray());
}

void reorder(ShelfModel& model, QRandomGenerator& random)
{
    Shelf& shelf = pickShelf(model, random);
    // Reversing alone would undo itself on a second call for the same shelf; the move that follows
    // can break that symmetry.
    std::reverse(shelf.items.begin(), shelf.items.end());
    if (shelf.items.size() > 2)
        shelf.items.move(0, random.bounded(int(shelf.items.size())));
}

// The target shelf is drawn separately and may be the source, in which case its last item goes to
// its own front. The item keeps its identifier and content; its place alone changes.
void moveBetweenShelves(ShelfModel& model, QRandomGenerator& random)
{
    Shelf& from = pickShelf(model, random);
    if (!from.items.isEmpty())
        pickShelf(model, random).items.prepend(from.items.takeLast());
}

void removeOne(ShelfModel& model, QRandomGenerator& random)
{
    Shelf& shelf = pickShelf(model, random);
    if (!shelf.items.isEmpty())
        shelf.items.removeAt(random.bounded(int(shelf.items.size())));
}

void addSome(ShelfModel& model, QRandomGenerator& random)
{
    Shelf& shelf = pickShelf(model, random);
    for (int n = 1 + random.bounded(3); n > 0; --n)
        shelf.items.append(makeItem(random));
}

// A second item under an identifier already in use, with other content.
void addSameId(ShelfModel& model, QRandomGenerator& random)
{
    // The copy is taken before the append, which may reallocate the list that the pointer leads
    // into. A cache that trusted the identifier alone would write the same content for both items.
    if (ShelfItem* item = pickItem(model, random)) {
        ShelfItem twin = *item;
        twin.text += QStringLiteral("twin");
        pickShelf(model, random).items.append(twin);
    }
}

// JSON has no number for infinity, so this exercises the failing write.
void unwritableDate(ShelfModel& model, QRandomGenerator& random)
{
    if (ShelfItem* item = pickItem(model, random))
        item->added = Date(std::numeric_limits<double>::infinity());
}

// The shelves themselves stay. With no items left distinctIds is 0, so verifySameWrite then
// accepts no leftover cache entries.
void clearAll(ShelfModel& model, QRandomGenerator&)
{
    for (Shelf& shelf : model.shelves)
        shelf.items.clear();
}

// Clearing stays last: the random walk clears only now and then, or the shelves stay nearly empty.
const QList<QPair<const char*, Edit>> edits {
    { "rename", rename },
    { "change a date", changeDate },
    { "flip a date's zero", flipAddedZero },
    { "flip an original's zero", flipModifiedZero },
    { "drop or empty a bookmark", dropBookmark },
    { "reorder", reorder },
    { "move between shelves", moveBetweenShelves },
    { "remove", removeOne },
    { "add", addSome },
    { "add under a used id", addSameId },
    { "unwritable date", unwritableDate },
    { "clear", clearAll },
};

// Takes a copy because allItems needs a non-const model. Items that share an identifier count
// once.
qsizetype distinctIds(ShelfModel model)
{
    QSet<QUuid> ids;
    for (const ShelfItem* item : allItems(model))
        ids.insert(item->id);
    return ids.size();
}

// Writes with and without the cache and compares the results, failure included.
void verifySameWrite(const ShelfModel& model, EncodedItems& encoded)
{
    const std::optional<QByteArray> cached = DataFile::write(model, &encoded);
    const std::optional<QByteArray> plain = DataFile::write(model);
    // On failure QCOMPARE returns from this helper alone, so the values below are read only when
    // both exist, and a calling loop has to ask for the failure itself.
    QCOMPARE(cached.has_value(), plain.has_value());
    if (plain)
        QCOMPARE(*cached, *plain);
    // Entries for removed items must go: the cache may hold at most one for each identifier still
    // in the model.
    QVERIFY(encoded.size() <= distinctIds(model));
}
}

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ShelfModel)

class TestEncodedItems : public QObject {
    Q_OBJECT

private slots:
    void writesTheUncachedBytesAfterEachEdit_data()
    {
        QTest::addColumn<ShelfModel>("model");
        QTest::addColumn<Edit>("edit");
        const QList<QPair<const char*, ShelfModel>> models {
            { "fixture", fixtureModel() },
            { "mixed", mixedModel() },
            { "empty", ShelfModel() },
        };
        // Three models times twelve edits give 36 rows. On the empty model the edits that pick an
        // item do nothing.
        for (const auto& [modelName, model] : models)
            for (const auto& [editName, edit] : edits)
                QTest::addRow("%s, %s", modelName, editName) << model << edit;
    }

    // The same edit twice, then back to the start: each write equals the uncached one.
    void writesTheUncachedBytesAfterEachEdit()
    {
        QFETCH(ShelfModel, model);
        QFETCH(Edit, edit);
        EncodedItems encoded;
        const ShelfModel start = model;
        verifySameWrite(model, encoded);
        for (int time = 0; time < 2; ++time) {
            // Seeding again in each round repeats the same draws, so an edit that keeps the item
            // count hits the same item twice: a rename appends é, then a second é.
            QRandomGenerator random(7);
            edit(model, random);
            verifySameWrite(model, encoded);
        }
        // The cache now holds the edited items under the same identifiers, and going back must not
        // bring those out.
        verifySameWrite(start, encoded);
    }

    void writesTheUncachedBytesThroughRandomEdits()
    {
        QRandomGenerator random(2024);
        ShelfModel model = mixedModel();
        EncodedItems encoded;
        for (int step = 0; step < 400; ++step) {
            // Steps 99, 199, 299 and 399 take the last edit, the clearing one; other steps draw
            // from the eleven before it.
            const auto& [name, edit] = edits[step % 100 == 99 ? edits.size() - 1 : random.bounded(int(edits.size() - 1))];
            edit(model, random);
            // An unwritable date stays only one step, or every later write would fail.
            if (edit == unwritableDate) {
                // The failing write goes through the same cache, so the write after the repair
                // also shows that a failure leaves no wrong entries behind.
                verifySameWrite(model, encoded);
                for (ShelfItem* item : allItems(model))
                    if (!std::isfinite(item->added.seconds()))
                        item->added = Date(0.0);
            }
            verifySameWrite(model, encoded);
            // Stops at the first bad step and names it with its edit, as the helper's own failure
            // would not end this loop.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after step %1, %2").arg(step).arg(QLatin1String(name))));
        }
    }
};

QTEST_GUILESS_MAIN(TestEncodedItems)
#include "tst_EncodedItems.moc"
