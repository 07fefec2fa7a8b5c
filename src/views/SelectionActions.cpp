/*
 * Starts the selection's actions and turns their progress into messages. zip(), pdf() and
 * convert() pass the outcome of the start to started(), which records the action as `running` or
 * reports a failure. From then on the signals of ItemActions drive progressed() and finished(),
 * and `running` tells whether they belong to an action begun here. Copying and removing go
 * straight to the store's actions.
 */
#include "SelectionActions.h"

#include "Chosen.h"
#include "ItemActions.h"
#include "ResultMessage.h"
#include "Store.h"
#include "StoreActions.h"

#include <QLocale>

SelectionActions::SelectionActions(Store& store, ItemActions& actions, ResultMessage& message, Pasteboard& pasteboard,
    QObject* parent)
    : QObject(parent)
    , store(store)
    , actions(actions)
    , message(message)
    , pasteboard(pasteboard)
{
    connect(&actions, &ItemActions::progressed, this, &SelectionActions::progressed);
    connect(&actions, &ItemActions::finished, this, &SelectionActions::finished);
}

void SelectionActions::zip(const QList<ShelfItem>& chosen)
{
    // Checked first because makeZip() also returns false when busy, which started() would report
    // as a failure.
    if (!actions.busy())
        started(actions.makeZip(chosen), { QStringLiteral("ZIP"), Units::Bytes });
}

void SelectionActions::pdf(const QList<ShelfItem>& chosen)
{
    if (!actions.busy())
        started(actions.makePdf(chosen), { QStringLiteral("PDF"), Units::Files });
}

void SelectionActions::convert(const QList<ShelfItem>& chosen, const SelectionBar::Conversion& conversion)
{
    if (actions.busy())
        return;
    const QList<ShelfItem> pictures = Chosen::pictures(chosen);
    started(actions.convertPictures(pictures, conversion.format, conversion.maxSide),
        { conversion.name, Units::Pictures, int(pictures.size()) });
}

void SelectionActions::copy(const QList<ShelfItem>& chosen)
{
    StoreActions::copyAll(store, pasteboard, chosen);
}

void SelectionActions::remove(const QList<ShelfItem>& chosen)
{
    StoreActions::removeMany(store, chosen);
}

void SelectionActions::started(bool ok, const Running& action)
{
    // Nothing to work on, such as files that can no longer be found.
    if (!ok) {
        message.done(false, action.name);
        return;
    }
    // Set in time for the first report, since ItemActions delivers its signals through queued
    // calls.
    running = action;
    emit busyChanged(true);
}

void SelectionActions::progressed(qint64 done, qint64 total)
{
    // The signals also come for actions begun elsewhere, which have no record here.
    if (!running || total <= 0)
        return;
    switch (running->units) {
    case Units::Bytes: {
        const QLocale locale;
        message.progress(running->name, locale.formattedDataSize(done, 1, QLocale::DataSizeSIFormat),
            locale.formattedDataSize(total, 1, QLocale::DataSizeSIFormat));
        break;
    }
    case Units::Files:
        message.progress(running->name, QString::number(done), QString::number(total));
        break;
    case Units::Pictures: {
        // Four pictures at 250 of 400 give 250 * 4 / 400 + 1 = 3, the picture being worked on. At
        // 400 of 400 the sum is 5, which the minimum brings back to 4.
        const qint64 picture = std::min<qint64>(running->pictures, done * running->pictures / total + 1);
        message.progress(running->name, QString::number(picture), QString::number(running->pictures));
        break;
    }
    }
}

void SelectionActions::finished(int made)
{
    if (!running)
        return;
    // Copied out because the reset destroys the record. The reset comes before the signal, so
    // busy() is already false for those who hear it.
    const QString name = running->name;
    running.reset();
    emit busyChanged(false);
    message.done(made > 0, name);
}
