/*
 * Writes, replaces and removes the autostart entry through Autostart, then reads the file itself
 * to see what is in it. The file's place follows XDG_CONFIG_HOME, which has to be set before the
 * tests run and which one test points at a small disk for a while. The data rows for quoting serve
 * twice: once against the expected text, once against the desktop's own validator.
 */
#include "Autostart.h"
#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// The entry that starts Dovrel at login, in the test's own configuration folder.
class tst_Autostart : public QObject {
    Q_OBJECT

    static QString entryText()
    {
        // A missing entry reads as empty text, so a check for a line in it fails instead of
        // crashing.
        QFile entry(*Autostart::file());
        return entry.open(QIODevice::ReadOnly) ? QString::fromUtf8(entry.readAll()) : QString();
    }

private slots:
    void init()
    {
        // Runs before each test and each data row. The whole folder goes, so that a test starts
        // switched off and can put something else in the folder's place.
        QDir(QFileInfo(*Autostart::file()).path()).removeRecursively();
    }

    void livesInTheAutostartFolder()
    {
        QCOMPARE(*Autostart::file(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/dovrel.desktop");
    }

    void quotesTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/dovrel" << "\"/usr/bin/dovrel\" --background";
        QTest::newRow("spaces") << "/opt/My Apps/dovrel" << "\"/opt/My Apps/dovrel\" --background";
        // Escaped inside the quotes, then every backslash once more for the value.
        QTest::newRow("double quote") << "/opt/a\"b/dovrel" << "\"/opt/a\\\\\"b/dovrel\" --background";
        // For the dollar sign the quoting adds one backslash and the value doubles it, so the file
        // holds two; the C++ literal needs four to say so.
        QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/dovrel" << "\"/opt/\\\\$HOME\\\\`id\\\\`/dovrel\" --background";
        // One backslash becomes two inside the quotes and four in the value, which are eight in
        // this literal.
        QTest::newRow("backslash") << "/opt/a\\b/dovrel" << "\"/opt/a\\\\\\\\b/dovrel\" --background";
        // A percent sign starts a field code in Exec, and %u would be replaced by a URL; doubled,
        // it stands for itself.
        QTest::newRow("field code") << "/opt/100%u/dovrel" << "\"/opt/100%%u/dovrel\" --background";
        QTest::newRow("single quote and semicolon") << "/opt/it's;rm/dovrel" << "\"/opt/it's;rm/dovrel\" --background";
    }

    void quotesTheProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(Autostart::command(program), exec);
    }

    void refusesWhatAnEntryCannotHold_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty") << "";
        // Written as it is, this would end the Exec line early and start a second one.
        QTest::newRow("line break") << "/opt/a\nExec=evil/dovrel";
        QTest::newRow("tab") << "/opt/a\tb/dovrel";
    }

    void refusesWhatAnEntryCannotHold()
    {
        QFETCH(QString, program);
        QVERIFY(!Autostart::command(program));
        // The refusal has to come before anything is written, which isOn() confirms.
        QVERIFY(!Autostart::switchOn(program));
        QVERIFY(!Autostart::isOn());
    }

    void switchesOnAndOff()
    {
        QVERIFY(!Autostart::isOn());
        QVERIFY(Autostart::switchOn("/opt/My Apps/dovrel"));
        QVERIFY(Autostart::isOn());
        // The line breaks on both sides make this match a whole line and not the end of a longer
        // key.
        QVERIFY(entryText().contains("\nExec=\"/opt/My Apps/dovrel\" --background\n"));
        // A second start replaces the entry whole.
        QVERIFY(Autostart::switchOn("/usr/bin/dovrel"));
        // The count would find TryExec= as well, so an entry that gains such a key needs another
        // check here.
        QCOMPARE(entryText().count("Exec="), 1);
        QVERIFY(entryText().contains("\nExec=\"/usr/bin/dovrel\" --background\n"));
        QVERIFY(Autostart::switchOff());
        QVERIFY(!Autostart::isOn());
        // Switching off without an entry counts as success.
        QVERIFY(Autostart::switchOff());
    }

    void theEntryIsValid_data()
    {
        quotesTheProgram_data();
    }

    void theEntryIsValid()
    {
        QFETCH(QString, program);
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QVERIFY(Autostart::switchOn(program));
        QProcess check;
        check.start(validator, { *Autostart::file() });
        QVERIFY(check.waitForFinished(10000));
        // The validator can print warnings and still exit with 0, so silence is asked for too.
        // Comparing the output first shows its message when the test fails.
        QCOMPARE(check.readAllStandardOutput() + check.readAllStandardError(), QByteArray());
        QCOMPARE(check.exitCode(), 0);
    }

    void aFullDiskKeepsTheEarlierEntry()
    {
        SmallFileSystem disk;
        if (!disk.whyNot().isEmpty())
            QSKIP(qPrintable(disk.whyNot()));
        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
        QVERIFY(Autostart::switchOn("/usr/bin/dovrel"));
        const QString before = entryText();
        QVERIFY(disk.fill());
        const bool switched = Autostart::switchOn("/opt/My Apps/dovrel");
        const QString after = entryText();
        // A failing QVERIFY leaves the function at once, so both results are collected first and
        // the variable is put back before they are judged.
        qputenv("XDG_CONFIG_HOME", home);
        QVERIFY(!switched);
        QCOMPARE(after, before);
    }

    void failsWhereTheFolderCannotBeMade()
    {
        const QString folder = QFileInfo(*Autostart::file()).path();
        // A plain file where the folder belongs makes creating the folder fail, whatever rights
        // the user has.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!Autostart::switchOn("/usr/bin/dovrel"));
        QVERIFY(!Autostart::isOn());
        // removeRecursively() in init() does nothing to a plain file, so it is removed here for
        // the tests that follow.
        QVERIFY(QFile::remove(folder));
    }
};

QTEST_GUILESS_MAIN(tst_Autostart)
#include "tst_Autostart.moc"
