#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

// A real program of the desktop that a test drags from or to (a browser, a file manager, an
// editor), started on the test's display with throwaway settings of its own, its window put
// where the test wants it. It is ended when it goes.
class PeerProgram {
public:
    PeerProgram() = default;
    ~PeerProgram();
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // Firefox ESR showing `url`, with a new profile that asks nothing at its first start. It
    // keeps the place and size it takes: it does not always follow xdotool's.
    bool startFirefox(const QUrl& url);
    // Chromium showing `url`, with a new profile and no first-run questions.
    bool startChromium(const QUrl& url, const QRect& frame);
    bool startThunar(const QString& folder, const QRect& frame);
    bool startPcmanfm(const QString& folder, const QRect& frame);
    bool startMousepad(const QRect& frame);

    // Its window once it shows `title`, or any of its windows when `title` is empty.
    std::optional<quintptr> window(const QString& title = {}) const;
    // Waits until a window of it shows `title` (a pattern); false when none did in time.
    bool waitForTitle(const QString& title) const;

private:
    bool start(const QString& program, const QStringList& arguments, const QString& windowClass, const QRect& frame);

    QTemporaryDir settings;
    QProcess process;
    QString windowClass;
};
