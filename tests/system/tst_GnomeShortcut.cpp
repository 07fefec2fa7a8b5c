/*
 * Sets and removes one custom shortcut through GnomeShortcut and compares its state() with the raw
 * settings. A custom shortcut has two parts: three keys stored under its path, and that path in
 * the custom-keybindings list. The tests check both, since either can be left behind without the
 * other. Values are compared in the text form gsettings prints, with strings in single quotes and
 * lists in brackets. The user's side is played by the custom0 entry or by a window manager key.
 */
#include "GnomeSettings.h"
#include "GnomeShortcut.h"
#include "SessionBus.h"

#include <QCoreApplication>
#include <QTest>

// GNOME's custom shortcuts in a private settings database (dconf on the test's own session
// bus, its database under the test's config folder), checked with the desktop's own tool.
namespace {
using namespace GnomeSettings;

const QString usersPath = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
const QString command = QStringLiteral("/usr/bin/dovrel toggle");

// Fills in the three keys only. The shortcut does not count for the desktop until its path is also
// in the custom-keybindings list, which callers write afterwards.
void setCustom(const QString& path, const QString& name, const QString& binding, const QString& runs)
{
    gsettings({ QStringLiteral("set"), customSchema + path, QStringLiteral("name"), name });
    gsettings({ QStringLiteral("set"), customSchema + path, QStringLiteral("binding"), binding });
    gsettings({ QStringLiteral("set"), customSchema + path, QStringLiteral("command"), runs });
}

GnomeShortcut dovrels()
{
    return GnomeShortcut(QStringLiteral("Show or hide the Dovrel shelf"), QStringLiteral("<Control><Alt>d"), command);
}
}

class TestGnomeShortcut : public QObject {
    Q_OBJECT

private slots:
    void init();
    void setShownAndRemoved();
    void keysTakenByTheUser_data();
    void keysTakenByTheUser();
    void otherShortcutsStay();
    void entryTheUserGaveOtherKeysIsLeftAlone();
};

void TestGnomeShortcut::init()
{
    resetCustomList();
    gsettings({ QStringLiteral("reset"), QStringLiteral("org.gnome.desktop.wm.keybindings"), QStringLiteral("show-desktop") });
    // Emptying the list leaves the keys under each path in the database, so they are reset one by
    // one for both entries.
    for (const QString& path : { usersPath, GnomeShortcut::path })
        for (const QString& key : { QStringLiteral("name"), QStringLiteral("binding"), QStringLiteral("command") })
            gsettings({ QStringLiteral("reset"), customSchema + path, key });
}

void TestGnomeShortcut::setShownAndRemoved()
{
    GnomeShortcut shortcut = dovrels();
    QCOMPARE(shortcut.state(), GnomeShortcut::State::Free);

    QVERIFY(shortcut.set());
    QCOMPARE(shortcut.state(), GnomeShortcut::State::Set);
    QCOMPARE(customList(), QStringLiteral("['%1']").arg(GnomeShortcut::path));
    QCOMPARE(custom(GnomeShortcut::path, QStringLiteral("binding")), QStringLiteral("'<Control><Alt>d'"));
    QCOMPARE(custom(GnomeShortcut::path, QStringLiteral("command")), QStringLiteral("'%1'").arg(command));
    QCOMPARE(custom(GnomeShortcut::path, QStringLiteral("name")), QStringLiteral("'Show or hide the Dovrel shelf'"));
    // Setting it again succeeds and must not list the path twice.
    QVERIFY(shortcut.set());
    QCOMPARE(customList(), QStringLiteral("['%1']").arg(GnomeShortcut::path));

    shortcut.remove();
    QCOMPARE(shortcut.state(), GnomeShortcut::State::Free);
    // An empty list carries its type in this notation, as nothing in it shows that it holds
    // strings.
    QCOMPARE(customList(), QStringLiteral("@as []"));
    // The entry's keys must be cleared too, not just taken off the list.
    QCOMPARE(custom(GnomeShortcut::path, QStringLiteral("command")), QStringLiteral("''"));
}

void TestGnomeShortcut::keysTakenByTheUser_data()
{
    QTest::addColumn<QString>("binding");
    QTest::addColumn<bool>("windowKey");
    QTest::addColumn<QString>("takenBy");

    QTest::newRow("custom shortcut, same spelling") << "<Control><Alt>d" << false << "Terminal";
    // Primary is another name for Control here, and neither the order of the modifiers nor the
    // case of the letter counts, so these are the same keys as <Control><Alt>d.
    QTest::newRow("custom shortcut, written otherwise") << "<Alt><Primary>D" << false << "Terminal";
    // A window manager key has no title of its own, so the name of the setting is reported.
    QTest::newRow("window manager's shortcut") << "<Ctrl><Alt>d" << true << "show-desktop";
}

void TestGnomeShortcut::keysTakenByTheUser()
{
    QFETCH(QString, binding);
    QFETCH(bool, windowKey);
    QFETCH(QString, takenBy);
    if (windowKey) {
        // This setting holds a list of bindings, hence the brackets; a custom shortcut's binding
        // is a single string.
        gsettings({ QStringLiteral("set"), QStringLiteral("org.gnome.desktop.wm.keybindings"), QStringLiteral("show-desktop"),
            QStringLiteral("['%1']").arg(binding) });
    } else {
        setCustom(usersPath, QStringLiteral("Terminal"), binding, QStringLiteral("gnome-terminal"));
        gsettings({ QStringLiteral("set"), mediaKeys, QStringLiteral("custom-keybindings"), QStringLiteral("['%1']").arg(usersPath) });
    }
    const QString before = customList();

    GnomeShortcut shortcut = dovrels();
    QCOMPARE(shortcut.state(), GnomeShortcut::State::Taken);
    QCOMPARE(shortcut.takenBy(), takenBy);
    QVERIFY(!shortcut.set());
    // Removing after a refused set() must leave the user's list as it was.
    shortcut.remove();
    QCOMPARE(customList(), before);
    if (!windowKey)
        QCOMPARE(custom(usersPath, QStringLiteral("command")), QStringLiteral("'gnome-terminal'"));
}

void TestGnomeShortcut::otherShortcutsStay()
{
    setCustom(usersPath, QStringLiteral("Terminal"), QStringLiteral("<Super>t"), QStringLiteral("gnome-terminal"));
    gsettings({ QStringLiteral("set"), mediaKeys, QStringLiteral("custom-keybindings"), QStringLiteral("['%1']").arg(usersPath) });

    GnomeShortcut shortcut = dovrels();
    QVERIFY(shortcut.set());
    // The new path goes behind the user's own, and removal takes out just that one.
    QCOMPARE(customList(), QStringLiteral("['%1', '%2']").arg(usersPath, GnomeShortcut::path));
    shortcut.remove();
    QCOMPARE(customList(), QStringLiteral("['%1']").arg(usersPath));
    QCOMPARE(custom(usersPath, QStringLiteral("binding")), QStringLiteral("'<Super>t'"));
}

void TestGnomeShortcut::entryTheUserGaveOtherKeysIsLeftAlone()
{
    GnomeShortcut shortcut = dovrels();
    QVERIFY(shortcut.set());
    gsettings({ QStringLiteral("set"), customSchema + GnomeShortcut::path, QStringLiteral("binding"), QStringLiteral("<Super>d") });

    // Nothing uses the wanted keys any more, so the state is Free, yet set() refuses to overwrite
    // what the user chose. Free therefore does not promise that set() will succeed.
    QCOMPARE(shortcut.state(), GnomeShortcut::State::Free);
    QVERIFY(!shortcut.set());
    shortcut.remove();
    QCOMPARE(customList(), QStringLiteral("['%1']").arg(GnomeShortcut::path));
    QCOMPARE(custom(GnomeShortcut::path, QStringLiteral("binding")), QStringLiteral("'<Super>d'"));
}

int main(int argc, char* argv[])
{
    // Set first, so that the bus and all programs started after it inherit the value.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // Declared before the application, so it is destroyed after it and the bus outlives everything
    // that uses it. Without a bus the run fails instead of being skipped.
    SessionBus bus;
    if (!bus.start())
        return 1;
    QCoreApplication app(argc, argv);
    TestGnomeShortcut test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GnomeShortcut.moc"
