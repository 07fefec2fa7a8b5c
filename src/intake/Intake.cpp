#include "Intake.h"

#include "Bookmarks.h"
#include "Classify.h"
#include "DataFile.h"
#include "DuplicateIndex.h"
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

// Gathers the results of one drop's loads, in the providers' order, and hands them on once
// the last load has finished.
class Intake::Drop : public std::enable_shared_from_this<Intake::Drop> {
public:
    using Done = std::function<void(QList<Addition>, int loads)>;

    Drop(qsizetype providers, Done done)
        : results(providers)
        , done(std::move(done))
    {
    }

    // Counts one more load and gives the completion that ends it.
    Finish finishFor(qsizetype index)
    {
        ++loads;
        pending.fetch_add(1);
        return [drop = shared_from_this(), index](std::optional<Addition> result) {
            {
                QMutexLocker lock(&drop->mutex);
                drop->results[index] = std::move(result);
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
        QMutexLocker lock(&mutex);
        for (std::optional<Addition>& result : results)
            if (result)
                additions.append(std::move(*result));
        done(std::move(additions), loads);
    }

private:
    QMutex mutex;
    QList<std::optional<Addition>> results;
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
    QHash<QStringList, DropPlan> plans;
    QList<std::pair<qsizetype, DropPlan>> usable;
    for (qsizetype i = 0; i < providers.size(); ++i) {
        const DropProvider& provider = providers[i];
        const QStringList key = provider.registered + QStringList { QString() } + provider.openInPlace;
        auto plan = plans.constFind(key);
        if (plan == plans.cend())
            plan = plans.insert(key, dropPlan(provider.registered, provider.openInPlace));
        if (plan->kind != DropPlan::Nothing)
            usable.append({ i, *plan });
    }
    if (usable.isEmpty())
        return false;
    auto drop = std::make_shared<Drop>(providers.size(), [this](QList<Addition> additions, int loads) {
        QMetaObject::invokeMethod(this, [this, additions = std::move(additions), loads] { finishDrop(additions, loads); }, Qt::QueuedConnection);
    });
    // Every load ends in finishDrop, which is always queued, so raising them all first is safe.
    store.beginLoading(int(usable.size()));
    for (const auto& [index, plan] : usable)
        startLoad(providers[index], plan, context, drop->finishFor(index));
    drop->release();
    return true;
}

DropPlan Intake::dropPlan(const QStringList& registered, const QStringList& openInPlace)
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
        return { DropPlan::FileUrl, {}, false };
    if (!openInPlace.isEmpty())
        return { DropPlan::InPlace, openInPlace.first(), false };
    if (const auto picture = first([](const Offered& offered) { return offered.type.conforms(UniformType::image()) && !offered.type.isDynamic(); });
        picture != types.cend())
        return { DropPlan::Copy, picture->identifier, true };
    if (any(conformsTo(UniformType::url())))
        return { DropPlan::Link, {}, false };
    if (any([](const Offered& offered) { return textTypes.contains(offered.type.identifier()); }))
        return { DropPlan::Text, {}, false };
    const auto isData = [](const Offered& offered) {
        return !offered.type.isDynamic() && (offered.type.conforms(UniformType::data()) || offered.type.conforms(UniformType::directory()));
    };
    // Data that is not text first, so that rich text with a plain form arrives as text.
    if (const auto data = first([&](const Offered& offered) { return isData(offered) && !offered.type.conforms(UniformType::text()); });
        data != types.cend())
        return { DropPlan::Copy, data->identifier, false };
    if (const auto data = first(isData); data != types.cend())
        return { DropPlan::Copy, data->identifier, false };
    return {};
}

void Intake::startLoad(const DropProvider& provider, const DropPlan& plan, const Context& context, const Finish& finish)
{
    switch (plan.kind) {
    case DropPlan::FileUrl:
        if (!provider.loadUrl)
            break;
        return provider.loadUrl([context, finish](std::optional<QUrl> url) {
            finish(url && url->isLocalFile() ? fileUrlLoaded(url->toLocalFile(), context) : std::nullopt);
        });
    case DropPlan::Link:
        if (!provider.loadUrl)
            break;
        return provider.loadUrl([finish](std::optional<QUrl> url) {
            finish(url ? textAddition(url->toString(QUrl::FullyEncoded)) : std::nullopt);
        });
    case DropPlan::Text:
        if (!provider.loadString)
            break;
        return provider.loadString([finish](std::optional<QString> text) {
            finish(text ? textAddition(*text) : std::nullopt);
        });
    case DropPlan::InPlace:
        if (!provider.loadInPlace)
            break;
        return provider.loadInPlace(plan.type, [context, finish](std::optional<QString> path, bool inPlace) {
            finish(path ? keptAddition(context.keep(*path, std::nullopt, inPlace)) : std::nullopt);
        });
    case DropPlan::Copy:
        if (!provider.loadFile)
            break;
        return provider.loadFile(plan.type, [context, finish, plan, name = provider.suggestedName](std::optional<QString> path) {
            finish(path ? copyLoaded(*path, plan, name, context) : std::nullopt);
        });
    case DropPlan::Nothing:
        break;
    }
    finish(std::nullopt);
}

std::optional<Intake::Addition> Intake::fileUrlLoaded(const QString& path, const Context& context)
{
    if (!Store::isTemporary(path))
        return Addition { fileItem(path, std::nullopt) };
    // The sender may delete a file in a temporary folder soon, so a copy is kept; when that
    // fails the file is at least referenced.
    const Keeping keeping = context.keep(path, std::nullopt, false);
    if (keeping.known)
        return std::nullopt;
    if (!keeping.kept)
        return Addition { fileItem(path, std::nullopt) };
    return keptAddition(*keeping.kept);
}

std::optional<Intake::Addition> Intake::copyLoaded(const QString& temporary, const DropPlan& plan,
    const std::optional<QString>& suggestedName, const Context& context)
{
    if (plan.picture && !isReadablePicture(temporary))
        return std::nullopt;
    const QString name = ItemsFolder::fileName(suggestedName, PathText::lastComponent(temporary), plan.type, plan.picture);
    return keptAddition(context.keep(temporary, ItemsFolder::cleanName(name, QStringLiteral("Item")), false));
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

std::optional<Intake::Addition> Intake::keptAddition(const Keeping& keeping)
{
    if (!keeping.kept)
        return std::nullopt;
    return keptAddition(*keeping.kept);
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

void Intake::addCopies(const QList<Store::Kept>& kept)
{
    QList<Addition> additions;
    for (const Store::Kept& copy : kept)
        additions.append(keptAddition(copy));
    add(additions);
}

void Intake::addText(const QString& text)
{
    if (const std::optional<Addition> addition = textAddition(text))
        add({ *addition });
}

void Intake::addData(const QByteArray& bytes, const QString& ext, const QString& name)
{
    const QString cleaned = ItemsFolder::cleanName(name, QStringLiteral("Item"));
    const QString fileName = ext.isEmpty() ? cleaned : cleaned + u'.' + ext;
    // Written beside first, so the kept copy is made by the one rule that makes them all.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/dovrel-data-XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return;
    if (const std::optional<QString> copy = ItemsFolder::keepCopy(file.fileName(), store.folder(), fileName, false))
        addCopies({ Store::Kept { *copy, std::nullopt } });
}

void Intake::add(const QList<Addition>& additions)
{
    if (additions.isEmpty())
        return;
    ShelfModel model = store.model();
    QList<ShelfItem> items;
    items.reserve(additions.size());
    for (const Addition& addition : additions)
        items.append(addition.item);
    QSet<QUuid> added;
    for (const ShelfItem& item : model.add(items))
        added.insert(item.id);
    store.setModel(model);
    // A copy made for an item the shelf already holds would be left behind unused.
    QList<ShelfItem> refused;
    for (const Addition& addition : additions)
        if (addition.kept && !added.contains(addition.item.id))
            refused.append(addition.item);
    if (!refused.isEmpty())
        store.discard(refused);
}

void Intake::finishDrop(const QList<Addition>& additions, int loads)
{
    add(additions);
    store.endLoading(loads);
}
