/*
 * Holds one line of text and announces its changes, with a flag that keeps an old outcome's timer
 * from clearing the text of a running or waiting action.
 */
#include "ResultMessage.h"

#include <QTimer>

ResultMessage::ResultMessage(QObject* parent)
    : ResultMessage([](std::chrono::milliseconds delay, QObject* context, Task task) {
        QTimer::singleShot(delay, context, std::move(task));
    }, parent)
{
}

ResultMessage::ResultMessage(Later later, QObject* parent)
    : QObject(parent)
    , later(std::move(later))
{
}

void ResultMessage::done(bool ok, const QString& name)
{
    running = false;
    setText(ok ? tr("%1: added to the shelf.").arg(name) : tr("%1 could not be made.").arg(name));
    // The prefix tells whose message is showing: after ZIP and then PDF end, the ZIP timer leaves
    // the PDF text alone. A translation that puts words before the name would stop its outcome
    // from clearing.
    later(shownFor, this, [this, name] {
        if (!running && message.startsWith(name))
            setText(QString());
    });
}

void ResultMessage::progress(const QString& name, const QString& done, const QString& total, const QStringList& waiting)
{
    running = true;
    const QString after = waiting.isEmpty() ? QString() : tr("; waiting: ") + waiting.join(QStringLiteral(", "));
    setText(tr("%1: %2 of %3").arg(name, done, total) + after);
}

void ResultMessage::waiting(const QStringList& names)
{
    running = true;
    setText(tr("Waiting: ") + names.join(QStringLiteral(", ")));
}

void ResultMessage::setText(const QString& text)
{
    // An unchanged text emits nothing, so repeated progress does not disturb listeners.
    if (text == message)
        return;
    message = text;
    emit changed(message);
}
