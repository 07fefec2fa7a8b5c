#pragma once

#include <QObject>
#include <QTimer>

class Intake;
class Pasteboard;

// While "watchClipboard" is on, puts what the user copies on the shelf: files, else a
// picture, else text. What password managers mark as secret is left alone.
class ClipboardWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMilliseconds = 800;
    // Longer text (in user-perceived characters) is not taken.
    static constexpr int longestText = 100000;

    ClipboardWatcher(Pasteboard& pasteboard, Intake& intake, QObject* parent = nullptr);

    // The watcher of the running program's clipboard and intake.
    static ClipboardWatcher& shared();

    // Starts polling; what is on the clipboard now is never taken.
    void start();
    // One look at the change counter, taking what changed since the last look.
    void check();

private:
    Pasteboard& pasteboard;
    Intake& intake;
    QTimer timer;
    quint64 lastCount = 0;
};
