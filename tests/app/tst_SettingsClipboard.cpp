/*
 * Clicks the clipboard checkbox and checks which copies become shelf items. A copy goes from an
 * xclip process through the pasteboard and the watcher to the fixture's intake, and the test reads
 * the texts back from the store.
 */
#include "ClipboardWatcher.h"
#include "Pasteboard.h"
#include "Preferences.h"
#include "WindowFixture.h"
#include "XServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <memory>

// The clipboard switch of the main window's settings with the real watcher, on a private X
// server where xclip copies as a terminal user would.
class tst_SettingsClipboard : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> shell;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<ClipboardWatcher> watcher;
    // Under X11 the copied data stays with the program that owns the selection, so each xclip has
    // to be kept running; -quiet holds it in the foreground, where QProcess can end it.
    std::vector<std::unique_ptr<QProcess>> owners;

    QStringList texts() const
    {
        QStringList found;
        for (const ShelfItem& item : shell->store.shelf().items)
            found.append(item.text);
        return found;
    }

    // xclip owns the clipboard with `text` until the next copy.
    bool copy(const QByteArray& text)
    {
        const quint64 before = pasteboard->changeCount();
        auto& owner = owners.emplace_back(std::make_unique<QProcess>());
        owner->start("xclip", { "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING" });
        if (!owner->waitForStarted(10000))
            return false;
        owner->write(text);
        // xclip reads to the end of its input before it offers the text, so without this the copy
        // would never appear.
        owner->closeWriteChannel();
        return QTest::qWaitFor([&] {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            // The count tells a new copy from an older one with the same text, and the text shows
            // that the new owner answers.
            return pasteboard->changeCount() != before && data && data->text().toUtf8() == text;
        }, 10000);
    }

private slots:
    void init()
    {
        Preferences::open().clear();
        shell = std::make_unique<WindowFixture>();
        pasteboard = std::make_unique<Pasteboard>(QApplication::clipboard());
        watcher = std::make_unique<ClipboardWatcher>(*pasteboard, shell->intake);
        watcher->start();
    }

    void cleanup()
    {
        for (auto& owner : owners) {
            owner->kill();
            owner->waitForFinished(5000);
        }
        owners.clear();
        // The watcher was built on the pasteboard and the fixture's intake, so it goes first.
        watcher.reset();
        pasteboard.reset();
        shell.reset();
    }

    void switchedOnTakesTheNextCopy()
    {
        QVERIFY(copy("copied while off"));
        watcher->check();
        QCOMPARE(texts(), QStringList {});

        shell->window.findChild<QCheckBox*>("watchClipboard")->click();
        // What was copied before is not taken, however long it stays.
        watcher->check();
        QCOMPARE(texts(), QStringList {});

        // No check() follows here: the started watcher has to notice this copy by itself.
        QVERIFY(copy("copied while on"));
        QTRY_COMPARE(texts(), QStringList { "copied while on" });

        shell->window.findChild<QCheckBox*>("watchClipboard")->click();
        QVERIFY(copy("copied after switching off"));
        watcher->check();
        QCOMPARE(texts(), QStringList { "copied while on" });
    }
};

DOVREL_X11_TEST_MAIN(QApplication, tst_SettingsClipboard)
#include "tst_SettingsClipboard.moc"
