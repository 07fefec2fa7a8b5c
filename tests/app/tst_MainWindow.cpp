#include "FolderWatcher.h"
#include "MainWindow.h"
#include "Preferences.h"
#include "SettingsPanel.h"
#include "ShelfFiles.h"
#include "ShellFixture.h"
#include "Support.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The main window on a store, panel and folder watcher of the test's own.
class tst_MainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<FolderWatcher> folders;
    std::unique_ptr<MainWindow> window;

    QMenu* menu(const QString& title) const
    {
        for (QAction* action : window->menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }

    void chooseFolder(const QString& path)
    {
        auto* settings = window->findChild<SettingsPanel*>();
        settings->findChild<QPushButton*>("chooseFolder")->click();
        QFileDialog* chooser = settings->folderChooser();
        QVERIFY(chooser);
        chooser->setDirectory(path);
        static_cast<QDialog*>(chooser)->accept();
    }

private slots:
    void init()
    {
        Preferences::open().clear();
        shell = std::make_unique<ShellFixture>();
        folders = std::make_unique<FolderWatcher>(shell->intake);
        window = std::make_unique<MainWindow>(shell->store, shell->intake, shell->panel, *folders);
        window->bringUp();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        window.reset();
        folders.reset();
        shell.reset();
    }

    void titleAndSmallestSize()
    {
        QCOMPARE(window->windowTitle(), "Dovrel");
        QCOMPARE(window->minimumSize(), QSize(620, 440));
    }

    void twoColumns()
    {
        auto* about = window->findChild<QScrollArea*>("about");
        auto* shelf = window->findChild<QWidget*>("shelfSide");
        QCOMPARE(shelf->width(), 260);
        QCOMPARE(about->geometry().right() + 1, shelf->geometry().left());
        QCOMPARE(shelf->geometry().right() + 1, window->centralWidget()->width());
        QCOMPARE(about->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // A narrow window narrows the left column only.
        window->resize(620, 440);
        QTRY_COMPARE(shelf->width(), 260);
        QCOMPARE(about->width(), window->centralWidget()->width() - 260);
    }

    void helpOffersOnlyTheFeatureRequest()
    {
        QMenu* help = menu("Help");
        QVERIFY(help);
        QCOMPARE(help->actions().size(), 1);
        QCOMPARE(help->actions().first()->text(), "Request a feature");
        help->actions().first()->trigger();
        QCOMPARE(shell->mail.opened, QList<QUrl> { Support::featureRequestURL() });
    }

    void settingsRequestTheFeatureToo()
    {
        window->findChild<QToolButton*>("requestFeature")->click();
        QCOMPARE(shell->mail.opened, QList<QUrl> { Support::featureRequestURL() });
    }

    void quitAsksTheApplication()
    {
        QSignalSpy quitting(window.get(), &MainWindow::quitRequested);
        menu("Dovrel")->actions().first()->trigger();
        QCOMPARE(quitting.size(), 1);
    }

    void showTheShelf()
    {
        window->findChild<QPushButton*>("showShelf")->click();
        QVERIFY(shell->panel.isVisible());
        QVERIFY(!shell->panel.autoShown());
    }

    // Closing only hides the window, and it can always come back.
    void closeAndBringUp()
    {
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        window->bringUp();
        QVERIFY(window->isVisible());
        window->showMinimized();
        window->bringUp();
        QTRY_VERIFY(!window->isMinimized());
    }

    void choosingAFolderWatchesIt()
    {
        const QString folder = shell->root.filePath("Downloads");
        ShelfFiles::write(folder + "/there before.txt");
        chooseFolder(folder);
        QVERIFY(folders->isWatching());
        ShelfFiles::write(folder + "/arrived.txt");
        QTRY_COMPARE_WITH_TIMEOUT(shell->store.shelf().items.size(), 1, 10000);
        QCOMPARE(shell->store.shelf().items.first().path, folder + "/arrived.txt");

        window->findChild<QPushButton*>("stopWatching")->click();
        QVERIFY(!folders->isWatching());
        // A watcher started later, as at the next launch, has nothing to watch.
        folders->start();
        QVERIFY(!folders->isWatching());
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
