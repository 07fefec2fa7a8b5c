// Photographs the main window in the states worth looking at: a fresh start, the settings
// in use with a watched folder, the save notice after an unreadable data file was set aside,
// and the smallest size. Each on a private store and private settings.
// Usage: main-window-shots FOLDER   (offscreen or on DISPLAY)

#include "FolderWatcher.h"
#include "Intake.h"
#include "MainWindow.h"
#include "Preferences.h"
#include "ShelfPanel.h"
#include "Store.h"
#include "ThumbCache.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Each round handles waiting events, lets the thumbnail cache finish, then paints; painting can
// ask for more work, which the next round picks up, so one pass would not do.
void settle(QWidget* window)
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        ThumbCache::shared().waitForDone();
        window->repaint();
    }
}

void putItems(Intake& intake, const QString& folder)
{
    QFile file(folder + QStringLiteral("/Boarding pass.pdf"));
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4 not really\n");
    // Closed before it is added, so the bytes are on disk by the time the intake sees the path.
    file.close();
    intake.addFiles({ file.fileName() });
    intake.addText(QStringLiteral("https://example.org/travel/booking"));
    intake.addText(QStringLiteral("Call back after lunch about the room for Thursday."));
}

// The order matters: the settings are cleared so none carry over from the shot before, and prepare
// runs before the store and the watcher exist, so they find its files and settings in place. The
// temporary folder is declared first and so goes last, after everything that works in it.
bool shoot(const QString& folder, const QString& name, const std::function<void(QTemporaryDir&)>& prepare, QSize size,
    const std::function<void(MainWindow&)>& use = {})
{
    Preferences::open().clear();
    QTemporaryDir home;
    prepare(home);
    Store store(home.filePath(QStringLiteral("Dovrel.json")), home.filePath(QStringLiteral("Shelf items")));
    Intake intake(store);
    ShelfPanel panel;
    panel.setStore(store);
    FolderWatcher folders(intake);
    putItems(intake, home.path());
    MainWindow window(store, intake, panel, folders);
    window.resize(size);
    window.show();
    if (use)
        use(window);
    settle(&window);
    return window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void nothing(QTemporaryDir&) { }

void settingsInUse(QTemporaryDir& home)
{
    QDir().mkpath(home.filePath(QStringLiteral("Downloads")));
    QSettings settings = Preferences::open();
    settings.setValue(QStringLiteral("watchClipboard"), true);
    settings.setValue(QStringLiteral("showOnDrag"), false);
    settings.setValue(QStringLiteral("expireHours"), 24.0);
    settings.setValue(QStringLiteral("watchFolderName"), QStringLiteral("Downloads"));
}

// Leaves an unclosed JSON object at the very path shoot() then hands to the store; the file is
// closed on return, before the store opens it.
void unreadableDataFile(QTemporaryDir& home)
{
    QFile data(home.filePath(QStringLiteral("Dovrel.json")));
    if (data.open(QIODevice::WriteOnly))
        data.write("{ not json");
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    if (argc != 2) {
        fprintf(stderr, "usage: main-window-shots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = shoot(folder, QStringLiteral("1-fresh"), nothing, QSize(800, 660));
    // With &= the right side runs even when ok is already false, so one failed picture does not
    // keep the later ones from being taken.
    ok &= shoot(folder, QStringLiteral("2-settings-in-use"), settingsInUse, QSize(800, 660));
    ok &= shoot(folder, QStringLiteral("3-save-notice"), unreadableDataFile, QSize(800, 760));
    ok &= shoot(folder, QStringLiteral("4-smallest"), nothing, MainWindow::smallestSize);
    return ok ? 0 : 1;
}
