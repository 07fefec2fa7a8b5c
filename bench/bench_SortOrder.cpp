// Filtering and ordering a 10,000-item shelf as the shelf view does on every redraw.
#include "BenchDocument.h"
#include "SortOrder.h"

#include <benchmark/benchmark.h>

namespace {
const QList<ShelfItem>& items()
{
    static const QList<ShelfItem> list = BenchDocument::make(10000).shelves[0].items;
    return list;
}

void apply(benchmark::State& state, SortOrder order, const QString& search)
{
    qsizetype kept = 0;
    for (auto _ : state)
        kept = order.apply(items(), search).size();
    state.SetLabel(QStringLiteral("%1 of %2 kept").arg(kept).arg(items().size()).toStdString());
    state.counters["budget_ms"] = 10;
}
}

// Filtering alone, the cost every order pays before sorting.
BENCHMARK_CAPTURE(apply, newest, SortOrder::Newest, QStringLiteral(" Report "))->Name("Apply/newest+search")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, name, SortOrder::Name, QStringLiteral(" Report "))->Name("Apply/name+search")->Unit(benchmark::kMillisecond);
// A search that keeps nearly every item: the most there is to sort.
BENCHMARK_CAPTURE(apply, nameAll, SortOrder::Name, QStringLiteral("e"))->Name("Apply/name+search keeping all")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
