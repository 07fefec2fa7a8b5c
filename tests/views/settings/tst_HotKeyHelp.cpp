/*
 * Drives a real SettingsPanel through its help for Ctrl+Alt+D and checks both what the panel shows
 * and what the desktop's settings then hold. main starts a session bus before the QApplication,
 * and init puts the desktop back to GNOME with an empty custom list before each test. The tests
 * build their panel with make, ask for the help with showHotKeyHelp and find its parts by object
 * name.
 */
#include "GnomeSettings.h"
#include "HotKeyHelp.h"
#include "SessionBus.h"
#include "SettingsPanel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// The settings panel's help for the hot key in a GNOME session whose settings live in a
// private dconf database on the test's own session bus.
namespace {
QString dovrelBinding(const QString& key)
{
    return GnomeSettings::custom(GnomeShortcut::path, key);
}
}

class TestHotKeyHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsPanel> panel;

    void make()
    {
        // A second call in the same test stands for opening the settings again: the new panel
        // can't lean on the old one's widgets, and pointers taken with part before it are dead.
        panel = std::make_unique<SettingsPanel>(SettingsPanel::Actions { [] { }, [] { }, [] { } });
        panel->resize(480, 700);
        panel->show();
    }

    template <typename T>
    T* part(const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }

    bool shown(const char* name) const
    {
        // False means hidden or never created, so a `!shown` check passes in both cases.
        QWidget* widget = part<QWidget>(name);
        return widget && widget->isVisible();
    }

private slots:
    void init()
    {
        // Set again for each test because the XFCE test overwrites it for the whole process.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        GnomeSettings::resetCustomList();
    }

    void cleanup() { panel.reset(); }

    void onlyWhereTheDesktopNeedsIt()
    {
        make();
        QVERIFY(!part<HotKeyHelp>("hotKeyHelp"));
        panel->showHotKeyHelp(true);
        QVERIFY(shown("hotKeyHelp"));
        panel->showHotKeyHelp(false);
        QVERIFY(!shown("hotKeyHelp"));
    }

    // The user's click is the consent; the desktop's settings show what was done.
    void addedShownAndRemoved()
    {
        make();
        panel->showHotKeyHelp(true);
        QVERIFY(shown("addShortcut"));
        QVERIFY(!shown("removeShortcut"));
        QVERIFY(part<QLabel>("hotKeyStatus")->text().contains(QStringLiteral("only while one of its windows is active")));
        QCOMPARE(GnomeSettings::customList(), QStringLiteral("@as []"));

        QTest::mouseClick(part<QPushButton>("addShortcut"), Qt::LeftButton);
        QCOMPARE(part<QLabel>("hotKeyStatus")->text(), QStringLiteral("Ctrl+Alt+D is set up in the desktop's shortcuts."));
        QVERIFY(!shown("addShortcut"));
        QVERIFY(shown("removeShortcut"));
        // The settings give strings in printed form, so the single quotes belong to the expected
        // value.
        QCOMPARE(dovrelBinding(QStringLiteral("binding")), QStringLiteral("'<Control><Alt>d'"));
        QCOMPARE(dovrelBinding(QStringLiteral("command")), QStringLiteral("'%1'").arg(HotKeyHelp::toggleCommand(QCoreApplication::applicationFilePath())));

        // A new panel finds it set up.
        make();
        panel->showHotKeyHelp(true);
        QVERIFY(shown("removeShortcut"));
        QTest::mouseClick(part<QPushButton>("removeShortcut"), Qt::LeftButton);
        QVERIFY(shown("addShortcut"));
        QCOMPARE(GnomeSettings::customList(), QStringLiteral("@as []"));
    }

    void elsewhereItSaysHowToBindTheCommand()
    {
        // Replaces the GNOME that init set, before the panel exists.
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");
        make();
        panel->showHotKeyHelp(true);
        QVERIFY(!shown("addShortcut"));
        QVERIFY(!shown("removeShortcut"));
        QVERIFY(part<QLabel>("hotKeyStatus")->text().contains(QStringLiteral("bind the command \"dovrel toggle\" to Ctrl+Alt+D")));
    }

    void toggleCommand_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("command");
        QTest::newRow("plain path") << "/usr/bin/dovrel" << "/usr/bin/dovrel toggle";
        QTest::newRow("space") << "/opt/My Apps/dovrel" << "'/opt/My Apps/dovrel' toggle";
        // A quote can't stand inside single quotes, so the quoting closes, adds an escaped quote
        // and opens again: o'neil turns into o'\''neil within the outer quotes.
        QTest::newRow("quote") << "/home/o'neil/dovrel" << "'/home/o'\\''neil/dovrel' toggle";
    }

    void toggleCommand()
    {
        QFETCH(QString, program);
        QFETCH(QString, command);
        QCOMPARE(HotKeyHelp::toggleCommand(program), command);
    }
};

int main(int argc, char* argv[])
{
    // Declared before the application, so it is up when QApplication starts and is destroyed after
    // it.
    SessionBus bus;
    if (!bus.start())
        return 1;
    QApplication app(argc, argv);
    TestHotKeyHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HotKeyHelp.moc"
