/*
 * Holds one line of text about a running or ended action and emits `changed` when it differs. The
 * delay comes in as a function, by default a single-shot timer tied to this object.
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
    setText(ok ? name + QStringLiteral(": added to the shelf.") : name + QStringLiteral(" could not be made."));
    later(shownFor, this, [this, name] {
        // An action begun in the meantime keeps its progress line, and a message that starts with
        // another name stays.
        if (!running && message.startsWith(name))
            setText(QString());
    });
}

void ResultMessage::progress(const QString& name, const QString& done, const QString& total)
{
    running = true;
    setText(QStringLiteral("%1: %2 of %3").arg(name, done, total));
}

void ResultMessage::setText(const QString& text)
{
    if (text == message)
        return;
    message = text;
    emit changed(message);
}
