#include "Preferences.h"
#include "SettingsPanel.h"
#include "ShelfFiles.h"
#include "Support.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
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

    std::unique_ptr<WindowFixture> shell;

    QMenu* menu(const QString& title) const
    {
        for (QAction* action : shell->window.menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }

    void chooseFolder(const QString& path)
    {
        auto* settings = shell->window.findChild<SettingsPanel*>();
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
        shell = std::make_unique<WindowFixture>();
        shell->window.bringUp();
        QVERIFY(QTest::qWaitForWindowExposed(&shell->window));
    }

    void cleanup()
    {
        shell.reset();
    }

    void titleAndSmallestSize()
    {
        QCOMPARE(shell->window.windowTitle(), "Dovrel");
        QCOMPARE(shell->window.minimumSize(), QSize(620, 440));
    }

    // A tiling window manager gives the window the size of its tile, below the smallest
    // size the window asks for too: every control and text is still there to reach whole,
    // scrolled into view where the window is too small for it.
    void everythingReachableWhenTiledSmall_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow tile") << QSize(420, 600);
        QTest::newRow("low tile") << QSize(800, 300);
    }

    void everythingReachableWhenTiledSmall()
    {
        QFETCH(QSize, size);
        // Asked of the window itself, as a window manager configures it, past the widget's
        // own smallest size.
        shell->window.windowHandle()->resize(size);
        QTRY_COMPARE(shell->window.size(), size);
        // The layouts follow the new size once the event loop gets to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<QWidget*> parts = shell->window.centralWidget()->findChildren<QWidget*>();
        int looked = 0;
        for (QWidget* part : parts) {
            const bool control = qobject_cast<QAbstractButton*>(part) || qobject_cast<QComboBox*>(part)
                || qobject_cast<QLineEdit*>(part) || qobject_cast<QLabel*>(part);
            if (!control || !part->isVisibleTo(&shell->window) || part->rect().isEmpty())
                continue;
            ++looked;
            for (QWidget* outer = part->parentWidget(); outer; outer = outer->parentWidget())
                if (auto* scroller = qobject_cast<QScrollArea*>(outer))
                    scroller->ensureWidgetVisible(part, 0, 0);
            QVERIFY2(part->visibleRegion() == QRegion(part->rect()),
                qPrintable(QStringLiteral("%1 \"%2\" is cut").arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())));
            if (auto* label = qobject_cast<QLabel*>(part); label && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
        QVERIFY(looked > 10);
    }

    void twoColumns()
    {
        auto* about = shell->window.findChild<QScrollArea*>("about");
        auto* shelf = shell->window.findChild<QWidget*>("shelfSide");
        QCOMPARE(shelf->width(), 260);
        QCOMPARE(about->geometry().right() + 1, shelf->geometry().left());
        QCOMPARE(shelf->geometry().right() + 1, shell->window.centralWidget()->width());
        QCOMPARE(about->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // A narrow window narrows the left column only.
        shell->window.resize(620, 440);
        QTRY_COMPARE(shelf->width(), 260);
        QCOMPARE(about->width(), shell->window.centralWidget()->width() - 260);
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
        shell->window.findChild<QToolButton*>("requestFeature")->click();
        QCOMPARE(shell->mail.opened, QList<QUrl> { Support::featureRequestURL() });
    }

    void quitAsksTheApplication()
    {
        QSignalSpy quitting(&shell->window, &MainWindow::quitRequested);
        menu("Dovrel")->actions().first()->trigger();
        QCOMPARE(quitting.size(), 1);
    }

    void showTheShelf()
    {
        shell->window.findChild<QPushButton*>("showShelf")->click();
        QVERIFY(shell->panel.isVisible());
        QVERIFY(!shell->panel.autoShown());
    }

    // Closing only hides the window, and it can always come back.
    void closeAndBringUp()
    {
        QVERIFY(shell->window.close());
        QVERIFY(!shell->window.isVisible());
        shell->window.bringUp();
        QVERIFY(shell->window.isVisible());
        shell->window.showMinimized();
        shell->window.bringUp();
        QTRY_VERIFY(!shell->window.isMinimized());
    }

    void choosingAFolderWatchesIt()
    {
        const QString folder = shell->root.filePath("Downloads");
        ShelfFiles::write(folder + "/there before.txt");
        chooseFolder(folder);
        QVERIFY(shell->folders.isWatching());
        ShelfFiles::write(folder + "/arrived.txt");
        QTRY_COMPARE_WITH_TIMEOUT(shell->store.shelf().items.size(), 1, 10000);
        QCOMPARE(shell->store.shelf().items.first().path, folder + "/arrived.txt");

        shell->window.findChild<QPushButton*>("stopWatching")->click();
        QVERIFY(!shell->folders.isWatching());
        // A watcher started later, as at the next launch, has nothing to watch.
        shell->folders.start();
        QVERIFY(!shell->folders.isWatching());
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
