#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>

class Intake;
class Pasteboard;

// While "watchClipboard" is on, puts what the user copies on the shelf: files, else a
// picture, else text. What password managers mark as secret is left alone. A picture is
// read, checked and kept on a worker thread, so that a large one does not hold up the
// main thread; it reaches the shelf when that is done.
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
    // A copied picture is being read or kept.
    bool isTakingPicture() const { return picturesTaken > 0; }
    ~ClipboardWatcher() override;

private:
    using Reader = std::function<std::optional<QByteArray>()>;

    // Reads the picture with `read` on a worker thread and keeps it as PNG; the text copied
    // with it is taken instead when it does not decode.
    void takePicture(const Reader& read, const std::optional<QString>& text);
    // How to read the clipboard as `format` off the main thread.
    Reader readerOf(const QString& format) const;
    void takeText(const std::optional<QString>& text);

    Pasteboard& pasteboard;
    Intake& intake;
    QTimer timer;
    quint64 lastCount = 0;
    QThreadPool pictures;
    int picturesTaken = 0;
};
