/*
 * Prints the current shelf to standard output: its name, pin mark and item count, then its items
 * with tabs between the columns, and last the store's notice when there is one.
 */
#include "Store.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dovrel"));
    const ShelfModel& model = Store::shared().model();
    const Shelf& shelf = model.shelves[model.currentIndex()];
    QTextStream out(stdout);
    out << shelf.name << (shelf.pinned ? " (pinned)" : "") << ": " << shelf.items.size() << " items\n";
    for (const ShelfItem& item : shelf.items)
        out << textValue(item.kind) << '\t' << item.name << '\t' << (item.kind == ItemKind::File ? item.path : item.text) << '\n';
    if (const auto notice = Store::shared().notice())
        out << *notice << '\n';
    return 0;
}
