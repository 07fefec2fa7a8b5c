#include "Intake.h"

#include "Bookmarks.h"
#include "Classify.h"
#include "DataFile.h"
#include "DuplicateIndex.h"
#include "NativePath.h"
#include "PathText.h"
#include "PictureCodec.h"
#include "Store.h"
#include "UniformType.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>

#include <atomic>
#include <memory>

namespace {
const QStringList textTypes = { QStringLiteral("public.plain-text"), QStringLiteral("public.utf8-plain-text"),
    QStringLiteral("public.utf16-plain-text"), QStringLiteral("public.utf16-external-plain-text"), QStringLiteral("public.text") };

// A picture that the picture codec cannot read is not kept.
bool isReadablePicture(const QString& path)
{
    return PictureCodec::decode(path, 16).has_value();
}

// Whether the identifier, or the MIME name it is given by, is of a format the codec reads.
bool codecReads(const QString& identifier)
{
    const std::optional<UniformType> type = UniformType::byIdentifier(identifier);
    return type && PictureCodec::readsType(type->identifier());
}
}

// The result of keeping a copy of a loaded file.
struct Intake::Keeping {
    // A kept copy on the shelf has the same fingerprint, so nothing was copied.
    bool known = false;
    std::optional<Store::Kept> kept;
};

// What every completion of one drop needs, taken when the drop begins.
struct Intake::Context {
    QList<ShelfItem::Original> known;
    QString folder;

    // Keeps a copy of `path` unless a kept copy with its fingerprint is on the shelf already.
    Keeping keep(const QString& path, const std::optional<QString>& name, bool coordinated) const
    {
        Keeping keeping;
        const bool access = Bookmarks::startAccess(path);
        const ShelfItem::Original fingerprint = ItemsFolder::fingerprint(path, name);
        keeping.known = isKnown(fingerprint, known);
        if (!keeping.known)
            if (const std::optional<QString> copy = ItemsFolder::keepCopy(path, folder, name, coordinated))
                keeping.kept = Store::Kept { *copy, fingerprint };
        if (access)
            Bookmarks::stopAccess(path);
        return keeping;
    }
};

// Gathers the outcomes of one drop's loads and hands on, once the last load has finished,
// for each provider in order the item of its first settled plan.
class Intake::Drop : public std::enable_shared_from_this<Intake::Drop> {
public:
    using Done = std::function<void(QList<Addition> additions, QList<ShelfItem> unused, int loads)>;

    Drop(qsizetype providers, Done done)
        : outcomes(providers)
        , done(std::move(done))
    {
    }

    // Counts one more load, of the provider's plan `plan`, and gives the completion that ends
    // it. `loading` counts the providers, whatever the number of their plans.
    Finish finishFor(qsizetype provider, qsizetype plan)
    {
        if (plan == 0)
            ++loads;
        pending.fetch_add(1);
        {
            QMutexLocker lock(&mutex);
            if (outcomes[provider].size() <= plan)
                outcomes[provider].resize(plan + 1);
        }
        return [drop = shared_from_this(), provider, plan](Outcome outcome) {
            {
                QMutexLocker lock(&drop->mutex);
                drop->outcomes[provider][plan] = std::move(outcome);
            }
            drop->release();
        };
    }

    // Ends one load, or the starting of them all; the last to end hands the results on.
    void release()
    {
        if (pending.fetch_sub(1) != 1)
            return;
        QList<Addition> additions;
        QList<ShelfItem> unused;
        QMutexLocker lock(&mutex);
        for (const QList<Outcome>& plans : std::as_const(outcomes)) {
            bool settled = false;
            for (const Outcome& outcome : plans) {
                if (settled) {
                    if (outcome.addition && outcome.addition->kept)
                        unused.append(outcome.addition->item);
                    continue;
                }
                settled = outcome.settled;
                if (settled && outcome.addition)
                    additions.append(*outcome.addition);
            }
        }
        done(std::move(additions), std::move(unused), loads);
    }

private:
    QMutex mutex;
    // Per provider, the outcome of each of its plans.
    QList<QList<Outcome>> outcomes;
    // One more than the loads running, until all are started.
    std::atomic<int> pending { 1 };
    int loads = 0;
    Done done;
};

Intake::Intake(Store& store, QObject* parent)
    : QObject(parent)
    , store(store)
{
}

Intake& Intake::shared()
{
    static Intake* intake = new Intake(Store::shared());
    return *intake;
}

bool Intake::accept(const QList<DropProvider>& providers)
{
    const Context context { store.model().currentOriginals(), store.folder() };
    // Plans depend only on the identifiers, and a drop of many files offers the same ones.
    QHash<QStringList, QList<DropPlan>> plans;
    QList<std::pair<qsizetype, QList<DropPlan>>> usable;
    for (qsizetype i = 0; i < providers.size(); ++i) {
        const DropProvider& provider = providers[i];
        const QStringList key = provider.registered + QStringList { QString() } + provider.openInPlace;
        auto planned = plans.constFind(key);
        if (planned == plans.cend())
            planned = plans.insert(key, dropPlans(provider.registered, provider.openInPlace));
        if (!planned->isEmpty())
            usable.append({ i, *planned });
    }
    if (usable.isEmpty())
        return false;
    auto drop = std::make_shared<Drop>(providers.size(), [this](QList<Addition> additions, QList<ShelfItem> unused, int loads) {
        QMetaObject::invokeMethod(this, [this, additions = std::move(additions), unused = std::move(unused), loads] {
            finishDrop(additions, unused, loads);
        }, Qt::QueuedConnection);
    });
    // Every load ends in finishDrop, which is always queued, so raising them all first is safe.
    store.beginLoading(int(usable.size()));
    // All plans load at once: the dropped data can be read only while the drop is handled.
    for (const auto& [index, providerPlans] : usable)
        for (qsizetype plan = 0; plan < providerPlans.size(); ++plan)
            startLoad(providers[index], providerPlans[plan], context, drop->finishFor(index, plan));
    drop->release();
    return true;
}

DropPlan Intake::dropPlan(const QStringList& registered, const QStringList& openInPlace)
{
    return dropPlans(registered, openInPlace).value(0);
}

QList<DropPlan> Intake::dropPlans(const QStringList& registered, const QStringList& openInPlace)
{
    struct Offered {
        QString identifier;
        UniformType type;
    };
    QList<Offered> types;
    for (const QString& identifier : registered)
        if (const std::optional<UniformType> type = UniformType::byIdentifier(identifier))
            types.append({ identifier, *type });
    const auto first = [&](const auto& rule) { return std::find_if(types.cbegin(), types.cend(), rule); };
    const auto any = [&](const auto& rule) { return first(rule) != types.cend(); };
    const auto conformsTo = [](const UniformType& to) { return [to](const Offered& offered) { return offered.type.conforms(to); }; };

    if (any(conformsTo(UniformType::fileUrl())))
        return { { DropPlan::FileUrl, {}, false } };
    if (!openInPlace.isEmpty())
        return { { DropPlan::InPlace, openInPlace.first(), false } };
    QList<DropPlan> plans;
    const auto isPicture = [](const Offered& offered) { return offered.type.conforms(UniformType::image()) && !offered.type.isDynamic(); };
    for (const Offered& offered : types)
        if (isPicture(offered) && codecReads(offered.identifier))
            plans.append({ DropPlan::Copy, offered.identifier, true });
    // A picture the codec does not judge, such as SVG, is kept as it is.
    if (const auto other = first([&](const Offered& offered) { return isPicture(offered) && !codecReads(offered.identifier); });
        other != types.cend())
        plans.append({ DropPlan::Copy, other->identifier, true });
    const bool link = any(conformsTo(UniformType::url()));
    if (link)
        plans.append({ DropPlan::Link, {}, false });
    const bool text = any([](const Offered& offered) { return textTypes.contains(offered.type.identifier()); });
    if (text)
        plans.append({ DropPlan::Text, {}, false });
    if (link || text || types.isEmpty())
        return plans;
    const auto isData = [](const Offered& offered) {
        return !offered.type.isDynamic()
            && (offered.type.conforms(UniformType::data()) || offered.type.conforms(UniformType::directory()));
    };
    const auto isPlanned = [&](const Offered& offered) {
        return std::any_of(plans.cbegin(), plans.cend(), [&](const DropPlan& plan) { return plan.type == offered.identifier; });
    };
    // Data that is not text first, so that rich text with a plain form arrives as text.
    auto data = first([&](const Offered& offered) { return isData(offered) && !isPlanned(offered) && !offered.type.conforms(UniformType::text()); });
    if (data == types.cend())
        data = first([&](const Offered& offered) { return isData(offered) && !isPlanned(offered); });
    if (data != types.cend())
        plans.append({ DropPlan::Copy, data->identifier, false });
    return plans;
}

void Intake::startLoad(const DropProvider& provider, const DropPlan& plan, const Context& context, const Finish& finish)
{
    switch (plan.kind) {
    case DropPlan::FileUrl:
        if (!provider.loadUrl)
            break;
        return provider.loadUrl([context, finish](std::optional<QUrl> url) {
            finish(url && url->isLocalFile() ? fileUrlLoaded(NativePath::localPath(*url), context) : Outcome());
        });
    case DropPlan::Link:
        if (!provider.loadUrl)
            break;
        return provider.loadUrl([finish](std::optional<QUrl> url) {
            finish(url ? outcome(textAddition(url->toString(QUrl::FullyEncoded))) : Outcome());
        });
    case DropPlan::Text:
        if (!provider.loadString)
            break;
        return provider.loadString([finish](std::optional<QString> text) {
            finish(text ? outcome(textAddition(*text)) : Outcome());
        });
    case DropPlan::InPlace:
        if (!provider.loadInPlace)
            break;
        return provider.loadInPlace(plan.type, [context, finish](std::optional<QString> path, bool inPlace) {
            finish(path ? keptOutcome(context.keep(*path, std::nullopt, inPlace)) : Outcome());
        });
    case DropPlan::Copy:
        if (!provider.loadFile)
            break;
        return provider.loadFile(plan.type, [context, finish, plan, name = provider.suggestedName](std::optional<QString> path) {
            finish(path ? copyLoaded(*path, plan, name, context) : Outcome());
        });
    case DropPlan::Nothing:
        break;
    }
    finish({});
}

Intake::Outcome Intake::fileUrlLoaded(const QString& path, const Context& context)
{
    if (!Store::isTemporary(path))
        return outcome(Addition { fileItem(path, std::nullopt) });
    // The sender may delete a file in a temporary folder soon, so a copy is kept; when that
    // fails the file is at least referenced.
    const Keeping keeping = context.keep(path, std::nullopt, false);
    if (keeping.known || keeping.kept)
        return keptOutcome(keeping);
    return outcome(Addition { fileItem(path, std::nullopt) });
}

Intake::Outcome Intake::copyLoaded(const QString& temporary, const DropPlan& plan,
    const std::optional<QString>& suggestedName, const Context& context)
{
    // A picture in a format the codec reads must decode; others are kept as they are.
    if (plan.picture && codecReads(plan.type) && !isReadablePicture(temporary))
        return {};
    const QString name = ItemsFolder::fileName(suggestedName, PathText::lastComponent(temporary), plan.type, plan.picture);
    return keptOutcome(context.keep(temporary, ItemsFolder::cleanName(name, QStringLiteral("Item")), false));
}

ShelfItem Intake::fileItem(const QString& path, const std::optional<ShelfItem::Original>& original)
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::File;
    item.name = PathText::lastComponent(path);
    item.bookmark = Bookmarks::make(path);
    item.path = path;
    item.added = Date::now();
    item.original = original;
    return item;
}

Intake::Addition Intake::keptAddition(const Store::Kept& kept)
{
    return { fileItem(kept.path, kept.original), true };
}

Intake::Outcome Intake::keptOutcome(const Keeping& keeping)
{
    if (!keeping.kept)
        return { std::nullopt, keeping.known };
    return outcome(keptAddition(*keeping.kept));
}

Intake::Outcome Intake::outcome(const std::optional<Addition>& addition)
{
    return { addition, addition.has_value() };
}

std::optional<Intake::Addition> Intake::textAddition(const QString& text)
{
    if (const std::optional<ShelfItem> item = Classify::item(text))
        return Addition { *item };
    return std::nullopt;
}

bool Intake::isKnown(const ShelfItem::Original& fingerprint, const QList<ShelfItem::Original>& known)
{
    return std::any_of(known.cbegin(), known.cend(), [&](const ShelfItem::Original& original) {
        return DuplicateIndex::sameOriginal(original, fingerprint);
    });
}

bool Intake::alreadyKept(const QString& path, const QList<ShelfItem::Original>& known)
{
    const bool access = Bookmarks::startAccess(path);
    const bool kept = isKnown(ItemsFolder::fingerprint(path), known);
    if (access)
        Bookmarks::stopAccess(path);
    return kept;
}

void Intake::addFiles(const QStringList& paths)
{
    QList<Addition> additions;
    for (const QString& path : paths)
        additions.append({ fileItem(path, std::nullopt) });
    add(additions);
}

void Intake::addCopies(const QList<Store::Kept>& kept, const std::optional<QUuid>& onShelf)
{
    QList<Addition> additions;
    for (const Store::Kept& copy : kept)
        additions.append(keptAddition(copy));
    add(additions, onShelf);
}

void Intake::addText(const QString& text)
{
    if (const std::optional<Addition> addition = textAddition(text))
        add({ *addition });
}

void Intake::addData(const QByteArray& bytes, const QString& ext, const QString& name)
{
    if (const std::optional<Store::Kept> kept = keepData(bytes, ext, name, store.folder()))
        addCopies({ *kept });
}

std::optional<Store::Kept> Intake::keepData(const QByteArray& bytes, const QString& ext, const QString& name,
    const QString& folder)
{
    const QString cleaned = ItemsFolder::cleanName(name, QStringLiteral("Item"));
    const QString fileName = ext.isEmpty() ? cleaned : cleaned + u'.' + ext;
    // Written beside first, so the kept copy is made by the one rule that makes them all.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/dovrel-data-XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return std::nullopt;
    if (const std::optional<QString> copy = ItemsFolder::keepCopy(file.fileName(), folder, fileName, false))
        return Store::Kept { *copy, std::nullopt };
    return std::nullopt;
}

QString Intake::itemsFolder() const
{
    return store.folder();
}

void Intake::add(const QList<Addition>& additions, const std::optional<QUuid>& onShelf)
{
    if (additions.isEmpty())
        return;
    ShelfModel model = store.model();
    QList<ShelfItem> items;
    items.reserve(additions.size());
    for (const Addition& addition : additions)
        items.append(addition.item);
    QSet<QUuid> added;
    // The model adds to its current shelf; another one is made current for that moment.
    const std::optional<QUuid> current = model.currentID;
    if (onShelf && std::any_of(model.shelves.cbegin(), model.shelves.cend(), [&](const Shelf& shelf) { return shelf.id == *onShelf; }))
        model.currentID = onShelf;
    for (const ShelfItem& item : model.add(items))
        added.insert(item.id);
    model.currentID = current;
    store.setModel(model);
    // A copy made for an item the shelf already holds would be left behind unused.
    QList<ShelfItem> refused;
    for (const Addition& addition : additions)
        if (addition.kept && !added.contains(addition.item.id))
            refused.append(addition.item);
    if (!refused.isEmpty())
        store.discard(refused);
}

void Intake::finishDrop(const QList<Addition>& additions, const QList<ShelfItem>& unused, int loads)
{
    add(additions);
    if (!unused.isEmpty())
        store.discard(unused);
    store.endLoading(loads);
}
