/*
 * Works a SettingsPanel by clicks and keys, then compares its widgets with the stored settings,
 * the autostart entry and the counts kept by its three callbacks. init clears the settings, the
 * autostart entry and the counts before it builds the panel, so a test starts from a fresh
 * installation. Tests that ask whether a value was really stored call make again, since a new
 * panel can't know it from the old widgets. Folder tests go through choose, which works the real
 * file dialog.
 */
#include "Autostart.h"
#include "Bookmarks.h"
#include "Preferences.h"
#include "SettingsPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Opens the settings anew for each call, so a check reads through its own QSettings and not
// through an object the panel holds.
QSettings settings()
{
    return Preferences::open();
}
}

// The settings panel on its own, with the watcher's start and stop recorded.
class tst_SettingsPanel : public QObject {
    Q_OBJECT

    QTemporaryDir folders;
    // Replaced by each make, so widget pointers fetched earlier must be looked up again
    // afterwards.
    std::unique_ptr<SettingsPanel> panel;
    // The counts run from init, across all panels a test makes, as the callbacks write to the test
    // object and not to the panel.
    int starts = 0;
    int stops = 0;
    int requests = 0;
    // The bookmark the settings held when the watcher was started.
    QByteArray bookmarkAtStart;

    void make()
    {
        panel = std::make_unique<SettingsPanel>(SettingsPanel::Actions {
            .watchFolder = [this] {
                ++starts;
                // Read during the callback, not after it: this is what proves that the bookmark
                // was stored before the watcher was told to start.
                bookmarkAtStart = settings().value("watchFolderBookmark").toByteArray();
            },
            .stopWatching = [this] { ++stops; },
            .requestFeature = [this] { ++requests; },
        });
        panel->resize(480, 600);
        panel->show();
    }

    template <typename T>
    T* part(const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }

    // These readers look their widget up on each call, so after a second make they speak of the
    // new panel.
    QString status() const { return part<QLabel>("folderStatus")->text(); }
    QString chooseText() const { return part<QPushButton>("chooseFolder")->text(); }
    bool stopShown() const { return part<QPushButton>("stopWatching")->isVisible(); }

    // Opens the folder chooser and picks `path` in it, as the user would.
    void choose(const QString& path)
    {
        QTest::mouseClick(part<QPushButton>("chooseFolder"), Qt::LeftButton);
        QFileDialog* chooser = panel->folderChooser();
        // A failed check returns from this helper but not from the test that called it, which runs
        // on to its own checks.
        QVERIFY(chooser);
        QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
        // No entry is selected in the dialog, so accepting it in Directory mode takes the folder
        // it is showing.
        chooser->setDirectory(path);
        // QFileDialog declares accept protected while QDialog has it public. The call through the
        // base is virtual and still runs the file dialog's own version.
        static_cast<QDialog*>(chooser)->accept();
    }

private slots:
    void init()
    {
        // Cleared before make, because the panel takes its first state from the settings and the
        // autostart entry.
        settings().clear();
        Autostart::switchOff();
        starts = stops = requests = 0;
        bookmarkAtStart.clear();
        make();
    }

    void cleanup()
    {
        // The temporary folder is shared by the whole class, so after the panel is gone it is
        // emptied by removing it and making it again under the same path.
        panel.reset();
        QDir(folders.path()).removeRecursively();
        QDir().mkpath(folders.path());
    }

    void freshInstallation()
    {
        // With no keys stored, these are the panel's defaults: showOnDrag counts as on when
        // absent, the others as off.
        QVERIFY(part<QCheckBox>("showOnDrag")->isChecked());
        QVERIFY(!part<QCheckBox>("watchClipboard")->isChecked());
        QCOMPARE(status(), "Watch a folder: off");
        QCOMPARE(chooseText(), "Choose a folder…");
        QVERIFY(!stopShown());
        QCOMPARE(part<QComboBox>("expireHours")->currentText(), "Never");
        QVERIFY(!part<QCheckBox>("autostart")->isChecked());
        // Nothing is written until the user changes something.
        QVERIFY(settings().allKeys().isEmpty());
    }

    // Where the desktop keeps Ctrl+Alt+D for itself, the note says so and names the key
    // Dovrel has instead, and the command to give the desktop's own shortcut settings.
    void shelfKeyNote_data()
    {
        QTest::addColumn<QKeySequence>("had");
        QTest::addColumn<QString>("note");
        QTest::newRow("Ctrl+Alt+D free") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)
                                         << "Ctrl+Alt+D shows or hides the shelf in any app.";
        // The row differs from the first in what the desktop granted: the wanted key stays
        // Ctrl+Alt+D, and the note must name the one in `had`.
        QTest::newRow("another key had") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D)
                                         << "The desktop keeps Ctrl+Alt+D for itself, so Ctrl+Alt+Shift+D shows or hides the shelf in "
                                            "any app. For another key, have the desktop's keyboard shortcuts run the command \"dovrel toggle\".";
        // An empty sequence means no key was granted, so the note can offer the command alone.
        QTest::newRow("no key had") << QKeySequence()
                                    << "The desktop keeps Ctrl+Alt+D for itself. For a key that shows or hides the shelf in any app, "
                                       "have the desktop's keyboard shortcuts run the command \"dovrel toggle\".";
    }

    void shelfKeyNote()
    {
        QFETCH(QKeySequence, had);
        QFETCH(QString, note);
        auto* shown = part<QLabel>("shelfKey");
        // Until showShelfKey is called, the note takes it that the wanted key works.
        QCOMPARE(shown->text(), "Ctrl+Alt+D shows or hides the shelf in any app.");
        panel->showShelfKey({ .wanted = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), .had = had });
        QCOMPARE(shown->text(), note);
        // Selectable text lets the user copy the command out of the note.
        QVERIFY(shown->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }

    void switchesWriteTheirKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("shownAtFirst");
        QTest::newRow("show on drag") << "showOnDrag" << true;
        QTest::newRow("watch clipboard") << "watchClipboard" << false;
    }

    void switchesWriteTheirKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, shownAtFirst);
        // The same string is the checkbox's object name and its settings key, so one column serves
        // for both.
        panel->findChild<QCheckBox*>(key)->click();
        QCOMPARE(settings().value(key).toBool(), !shownAtFirst);
        // Another panel shows the stored value.
        make();
        QCOMPARE(panel->findChild<QCheckBox*>(key)->isChecked(), !shownAtFirst);
        // Looked up again because make destroyed the checkbox clicked first. The second click must
        // store the opposite value, so both directions are covered.
        panel->findChild<QCheckBox*>(key)->click();
        QCOMPARE(settings().value(key).toBool(), shownAtFirst);
    }

    void expiryChoices_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("hours");
        // The steps are presses of the Down key from "Never", the first entry; the hours are what
        // must be stored, such as 7 * 24 = 168 for a week.
        QTest::newRow("1 hour") << 1 << "1 hour" << 1.0;
        QTest::newRow("1 day") << 2 << "1 day" << 24.0;
        QTest::newRow("1 week") << 3 << "1 week" << 168.0;
    }

    void expiryChoices()
    {
        QFETCH(int, steps);
        QFETCH(QString, label);
        QFETCH(double, hours);
        auto* box = part<QComboBox>("expireHours");
        // Moves one entry for each press, so two steps go from "Never" past "1 hour" to "1 day",
        // and 24 must be the value left in the settings.
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), label);
        QCOMPARE(settings().value("expireHours").toDouble(), hours);
        // Back to "Never" stores 0, not an absent key.
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentText(), "Never");
        QVERIFY(settings().contains("expireHours"));
        QCOMPARE(settings().value("expireHours").toDouble(), 0.0);
    }

    void storedExpiryIsShown_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 day") << QVariant(24.0) << "1 day";
        QTest::newRow("whole number") << QVariant(168) << "1 week";
        // An INI file gives numbers back as text, so "1" has to match the choice of 1.0 hours.
        QTest::newRow("text as read from the file") << QVariant("1") << "1 hour";
        QTest::newRow("zero") << QVariant(0.0) << "Never";
        // Five hours is not among the choices: the box stays blank and doesn't claim a
        // neighbouring one.
        QTest::newRow("another number") << QVariant(5.0) << "";
        // Text that is no number converts to 0, which would look like "Never"; the blank box shows
        // that the failed conversion is told apart from a stored 0.
        QTest::newRow("not a number") << QVariant("soon") << "";
    }

    void storedExpiryIsShown()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // The panel from init was built before this value existed, so a new one has to be made to
        // show it.
        settings().setValue("expireHours", stored);
        make();
        QCOMPARE(part<QComboBox>("expireHours")->currentText(), shown);
    }

    void choosingAFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("name");
        QTest::newRow("Downloads") << "Downloads" << "Downloads";
        QTest::newRow("spaces and quotes") << "My \"best\" shots" << "My \"best\" shots";
        // The name looks like rich text, which a label left to detect its format could render as
        // bold and lose the tags.
        QTest::newRow("markup stays text") << "<b>Bold &amp; wide" << "<b>Bold &amp; wide";
    }

    void choosingAFolder()
    {
        QFETCH(QString, relative);
        QFETCH(QString, name);
        const QString path = folders.filePath(relative);
        QVERIFY(QDir().mkpath(path));
        choose(path);
        QCOMPARE(starts, 1);
        // The bookmark comes from the start callback, so this fails if the watcher is started
        // before the new folder is stored, even if the settings are right afterwards.
        QCOMPARE(Bookmarks::resolve(bookmarkAtStart)->path, path);
        QCOMPARE(settings().value("watchFolderName").toString(), name);
        QCOMPARE(status(), "Watching \"" + name + "\"");
        QCOMPARE(part<QLabel>("folderStatus")->textFormat(), Qt::PlainText);
        QCOMPARE(chooseText(), "Change…");
        QVERIFY(stopShown());

        // A new panel reads the same settings.
        make();
        QCOMPARE(status(), "Watching \"" + name + "\"");
    }

    void theRootFolderHasAName()
    {
        // The root has no last path component to serve as its name, so the path itself is shown.
        choose("/");
        QCOMPARE(status(), "Watching \"/\"");
        QCOMPARE(starts, 1);
    }

    void changingTheFolder()
    {
        QVERIFY(QDir().mkpath(folders.filePath("Screenshots")));
        QVERIFY(QDir().mkpath(folders.filePath("Downloads")));
        choose(folders.filePath("Screenshots"));
        choose(folders.filePath("Downloads"));
        // Each choice starts the watcher, also when a folder was already watched; the later
        // bookmark takes the place of the first.
        QCOMPARE(starts, 2);
        QCOMPARE(Bookmarks::resolve(settings().value("watchFolderBookmark").toByteArray())->path, folders.filePath("Downloads"));
        QCOMPARE(status(), "Watching \"Downloads\"");
    }

    void cancellingChangesNothing()
    {
        QTest::mouseClick(part<QPushButton>("chooseFolder"), Qt::LeftButton);
        QVERIFY(panel->folderChooser());
        panel->folderChooser()->reject();
        QCOMPARE(starts, 0);
        QCOMPARE(status(), "Watch a folder: off");
        QVERIFY(settings().allKeys().isEmpty());
        // The dialog may outlive reject until the event loop turns, so this waits for it to go.
        QTRY_VERIFY(!panel->folderChooser());
    }

    void oneChooserAtATime()
    {
        QTest::mouseClick(part<QPushButton>("chooseFolder"), Qt::LeftButton);
        QFileDialog* first = panel->folderChooser();
        QTest::mouseClick(part<QPushButton>("chooseFolder"), Qt::LeftButton);
        QCOMPARE(panel->folderChooser(), first);
        // The same pointer alone wouldn't rule out a second dialog made and left among the panel's
        // children.
        QCOMPARE(panel->findChildren<QFileDialog*>().size(), 1);
        first->reject();
    }

    void stopReturnsToOff()
    {
        QVERIFY(QDir().mkpath(folders.filePath("Downloads")));
        choose(folders.filePath("Downloads"));
        QTest::mouseClick(part<QPushButton>("stopWatching"), Qt::LeftButton);
        QCOMPARE(stops, 1);
        QCOMPARE(status(), "Watch a folder: off");
        QCOMPARE(chooseText(), "Choose a folder…");
        QVERIFY(!stopShown());
        // The two keys end differently: the bookmark's is removed, while the name's is compared
        // with an empty string value.
        QVERIFY(!settings().contains("watchFolderBookmark"));
        QCOMPARE(settings().value("watchFolderName"), QVariant(QString()));
    }

    void autostartSwitch()
    {
        auto* box = part<QCheckBox>("autostart");
        box->click();
        QVERIFY(Autostart::isOn());
        QFile entry(*Autostart::file());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The line breaks at both ends pin the whole Exec line, so an added argument or a path
        // without quotes would fail.
        QVERIFY(entry.readAll().contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" --background\n"));
        make();
        QVERIFY(part<QCheckBox>("autostart")->isChecked());
        part<QCheckBox>("autostart")->click();
        QVERIFY(!Autostart::isOn());
        QVERIFY(!part<QCheckBox>("autostart")->isChecked());
    }

    void autostartThatCannotBeWrittenStaysOff()
    {
        // A plain file where the autostart folder belongs makes writing the entry fail. Unlike
        // taking away permissions, this also works when the tests run as root.
        const QString folder = QFileInfo(*Autostart::file()).path();
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        part<QCheckBox>("autostart")->click();
        // The click checked the box, so it has to be set back once the entry couldn't be written.
        QVERIFY(!part<QCheckBox>("autostart")->isChecked());
        QVERIFY(!Autostart::isOn());
        // Clears the way again, or later tests couldn't create the folder.
        QVERIFY(QFile::remove(folder));
    }

    void requestAFeature()
    {
        QTest::mouseClick(part<QToolButton>("requestFeature"), Qt::LeftButton);
        QCOMPARE(requests, 1);
    }
};

QTEST_MAIN(tst_SettingsPanel)
#include "tst_SettingsPanel.moc"
