/*
 * Triggers the tray menu's actions directly and checks what they do to the store, panel and mail
 * opener of a ShellFixture. Each test gets a fresh fixture and tray from init(), so shelves and
 * visibility never carry over. Actions are looked up by their visible text, which makes the labels
 * part of what is tested.
 */
#include "PanelRoot.h"
#include "ShellFixture.h"
#include "Support.h"
#include "Tray.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// The tray icon's menu, on a store and panel of the test's own.
class tst_Tray : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    // Built on the store and panel inside shell, so it is declared after it and destroyed before
    // it.
    std::unique_ptr<Tray> tray;

    // Gives null for a text the menu lacks, and callers dereference the result at once, so the
    // text must match exactly.
    QAction* item(const QString& text) const
    {
        for (QAction* action : tray->menu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

private slots:
    void init()
    {
        shell = std::make_unique<ShellFixture>();
        tray = std::make_unique<Tray>(shell->store, shell->panel);
    }

    void cleanup()
    {
        // The tray goes first, while the store and panel it was given still exist.
        tray.reset();
        shell.reset();
    }

    void itemsAndTexts()
    {
        QStringList texts;
        // A separator is listed as a dash, so its position is compared too.
        for (QAction* action : tray->menu()->actions())
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        QCOMPARE(texts, (QStringList { "Show or hide the shelf", "New shelf", "—", "Request a feature", "Quit Dovrel" }));
        QCOMPARE(item("Show or hide the shelf")->shortcut().toString(QKeySequence::PortableText), "Ctrl+Alt+D");
    }

    // Where the desktop keeps Ctrl+Alt+D, the menu names the key Dovrel has instead, or none.
    void namesTheKeyHad()
    {
        tray->showShelfKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D));
        QCOMPARE(item("Show or hide the shelf")->shortcut().toString(QKeySequence::PortableText), "Ctrl+Alt+Shift+D");
        tray->showShelfKey({});
        QVERIFY(item("Show or hide the shelf")->shortcut().isEmpty());
    }

    void showOrHideTheShelf()
    {
        item("Show or hide the shelf")->trigger();
        QVERIFY(shell->panel.isVisible());
        QVERIFY(!shell->panel.autoShown());
        item("Show or hide the shelf")->trigger();
        QVERIFY(!shell->panel.isVisible());
    }

    void newShelf_data()
    {
        QTest::addColumn<bool>("panelUp");
        QTest::newRow("panel hidden") << false;
        QTest::newRow("panel shown by a drag") << true;
    }

    void newShelf()
    {
        QFETCH(bool, panelUp);
        if (panelUp)
            shell->panel.show(true);
        const QUuid before = shell->store.shelf().id;
        item("New shelf")->trigger();
        const ShelfModel& model = shell->store.model();
        QCOMPARE(model.shelves.size(), 2);
        QVERIFY(model.currentID != before);
        QCOMPARE(shell->store.shelf().name, "Shelf 2");
        QVERIFY(shell->store.shelf().items.isEmpty());
        QVERIFY(!shell->store.shelf().pinned);
        // Nothing waits between the trigger and this read, so the new shelf must be in the file by
        // the time the action returns.
        QCOMPARE(Store::read(shell->store.file()).model, model);
        QVERIFY(shell->panel.isVisible());
        // Shown on request, so no release hides it again.
        QVERIFY(!shell->panel.autoShown());
    }

    void requestAFeature()
    {
        item("Request a feature")->trigger();
        // Comparing the whole list also proves that one click opens one link.
        QCOMPARE(shell->mail.opened, QList<QUrl> { Support::featureRequestURL() });
    }

    void quit()
    {
        QSignalSpy quitting(tray.get(), &Tray::quitRequested);
        item("Quit Dovrel")->trigger();
        QCOMPARE(quitting.size(), 1);
    }
};

QTEST_MAIN(tst_Tray)
#include "tst_Tray.moc"
