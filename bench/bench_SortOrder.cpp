// Filtering and ordering a 10,000-item shelf as the shelf view does on every redraw: with the
// keys it keeps from the redraw before, in several locales, and once with no keys kept (the
// first redraw after a start or a change of every item).
#include "BenchDocument.h"
#include "SortOrder.h"

#include <QLocale>

#include <benchmark/benchmark.h>

namespace {
const QList<ShelfItem>& items()
{
    static const QList<ShelfItem> list = BenchDocument::make(10000).shelves[0].items;
    return list;
}

void apply(benchmark::State& state, SortOrder order, const QString& search, const QString& locale, bool keepKeys)
{
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    ItemKeys kept;
    order.apply(items(), search, kept);
    qsizetype count = 0;
    for (auto _ : state) {
        if (keepKeys) {
            count = order.apply(items(), search, kept).size();
        } else {
            ItemKeys fresh;
            count = order.apply(items(), search, fresh).size();
        }
    }
    QLocale::setDefault(before);
    state.SetLabel(QStringLiteral("%1 of %2 kept, %3").arg(count).arg(items().size()).arg(locale).toStdString());
    state.counters["budget_ms"] = keepKeys ? 5 : 50;
}
}

// Filtering alone, the cost every order pays before sorting.
BENCHMARK_CAPTURE(apply, newest, SortOrder::Newest, QStringLiteral(" Report "), QStringLiteral("C.UTF-8"), true)->Name("Apply/newest+search")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, name, SortOrder::Name, QStringLiteral(" Report "), QStringLiteral("C.UTF-8"), true)->Name("Apply/name+search")->Unit(benchmark::kMillisecond);
// A search that keeps nearly every item: the most there is to sort.
BENCHMARK_CAPTURE(apply, nameAll, SortOrder::Name, QStringLiteral("e"), QStringLiteral("C.UTF-8"), true)->Name("Apply/name+search keeping all")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, nameOnly, SortOrder::Name, QString(), QStringLiteral("C.UTF-8"), true)->Name("Apply/name")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, kindAll, SortOrder::Kind, QStringLiteral("e"), QStringLiteral("C.UTF-8"), true)->Name("Apply/kind+search keeping all")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, german, SortOrder::Name, QStringLiteral("e"), QStringLiteral("de_DE"), true)->Name("Apply/name+search keeping all, German")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, swedish, SortOrder::Name, QStringLiteral("e"), QStringLiteral("sv_SE"), true)->Name("Apply/name+search keeping all, Swedish")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, japanese, SortOrder::Name, QStringLiteral("e"), QStringLiteral("ja_JP"), true)->Name("Apply/name+search keeping all, Japanese")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, cold, SortOrder::Name, QStringLiteral("e"), QStringLiteral("C.UTF-8"), false)->Name("Apply/name+search keeping all, no keys kept")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
