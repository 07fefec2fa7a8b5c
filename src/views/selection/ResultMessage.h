#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The one-line message of a shelf view about its bulk actions: the progress of the one that
// runs, then its outcome, which clears itself a few seconds later unless a newer message
// about another action has replaced it.
class ResultMessage : public QObject {
    Q_OBJECT

public:
    using Task = std::function<void()>;
    // Runs a task on the main thread after a delay; tests pass their own to run it at will.
    using Later = std::function<void(std::chrono::milliseconds, QObject* context, Task)>;

    static constexpr std::chrono::milliseconds shownFor { 4000 };

    explicit ResultMessage(QObject* parent = nullptr);
    ResultMessage(Later later, QObject* parent = nullptr);

    const QString& text() const { return message; }

    // "<name>: added to the shelf." or "<name> could not be made.", cleared after
    // `shownFor` when the message then still begins with `name`.
    void done(bool ok, const QString& name);
    // "<name>: <done> of <total>" while an action runs, followed by "; waiting: " and the
    // names of the actions after it; never cleared by an earlier outcome's timer.
    void progress(const QString& name, const QString& done, const QString& total, const QStringList& waiting = {});
    // "Waiting: <names>" while the actions wait for another to finish; never cleared by an
    // earlier outcome's timer.
    void waiting(const QStringList& names);

signals:
    void changed(const QString& text);

private:
    void setText(const QString& text);

    Later later;
    QString message;
    bool running = false;
};
