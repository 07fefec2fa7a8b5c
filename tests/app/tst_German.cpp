/*
 * Runs the application's widgets in a German environment and compares their texts with the German
 * wording expected. The entry point sets the locale variables, then makes the application, then
 * installs the translations, and only after that runs the tests, so widgets built in them are made
 * with the translations in place. The three view tests follow one path: build and show a widget,
 * wait until it is exposed, collect its texts, look for the German ones and save a picture. The
 * store and intake are members of the test object, so what one test adds is still there for the
 * next.
 */
#include "Ask.h"
#include "FolderWatcher.h"
#include "Intake.h"
#include "MainWindow.h"
#include "PanelRoot.h"
#include "ShelfHost.h"
#include "ShelfView.h"
#include "ShelfPanel.h"
#include "Store.h"
#include "TextDialog.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Dovrel in German where the locale says so: the main window with its settings, the panel,
// a dialog, Qt's own buttons and the plurals. Each view is photographed into
// screenshots/german in the build folder, to be looked at.
namespace {
// Every text the widget and its children show: labels, buttons, fields' hints, tooltips.
QStringList shownTexts(const QWidget& widget)
{
    // findChildren goes through descendants at any depth, hidden ones too, but leaves out the
    // widget itself. Empty and repeated texts stay in the list, which does no harm because callers
    // only ask whether it contains a given text.
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        // A label may join its last words with a space that does not break.
        texts.append(label->text().replace(QChar::Nbsp, QLatin1Char(' ')));
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        texts.append(button->text());
    for (const QLineEdit* field : widget.findChildren<QLineEdit*>())
        texts.append(field->placeholderText());
    for (const QWidget* child : widget.findChildren<QWidget*>())
        texts.append(child->toolTip());
    return texts;
}

// QVERIFY returns from this function alone: a picture that can't be saved marks the test as
// failed, but the caller carries on after the call.
void photograph(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(TEST_BINARY_DIR "/screenshots/german");
    QDir().mkpath(folder);
    // Handles the events still waiting, such as layout and paint requests, so that the picture
    // shows the settled widget.
    QApplication::processEvents();
    QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}
}

class tst_German : public QObject {
    Q_OBJECT

private slots:
    void mainWindowAndSettings();
    void panel();
    void dialog();
    void qtsOwnButtons();
    void plurals();

private:
    // The order of these three members matters: the store's paths are taken from the folder, and
    // the intake is built on the store. They are destroyed in reverse, so the folder is removed
    // last.
    QTemporaryDir root;
    Store store { root.filePath(QStringLiteral("Dovrel.json")), root.filePath(QStringLiteral("Shelf items")) };
    Intake intake { store };
};

void tst_German::mainWindowAndSettings()
{
    ShelfPanel panel;
    panel.setStore(store);
    FolderWatcher folders(intake);
    MainWindow window(store, intake, panel, folders);
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QStringList texts = shownTexts(window);
    // The comparison is for the whole text, so a label with one more word or another full stop
    // fails. The message is the German text that was not found.
    for (const QString& german : QStringList { "Ablage zeigen", "Ablage zeigen, wenn ich zu ziehen beginne", "Dovrel bei der Anmeldung starten",
             "Strg+Alt+D zeigt oder verbirgt die Ablage in jeder App.", "Eine Funktion wünschen",
             "Dateien, Bilder, Text oder Links hier ablegen",
             "Neue Dateien in diesem Ordner (zum Beispiel Bildschirmfotos oder Downloads) erscheinen auf der Ablage, sobald sie ankommen." })
        QVERIFY2(texts.contains(german), qPrintable(german));
    photograph(window, QStringLiteral("main-window"));
}

void tst_German::panel()
{
    ShelfPanel panel;
    panel.setStore(store);
    // The builder captures this test object for its intake. The panel is local to the test, so it
    // is gone before the object it refers to.
    panel.setContent([this](Store& shown, std::function<void()> close) -> QWidget* { return ShelfHost::make(shown, intake, std::move(close)); });
    intake.addText(QStringLiteral("https://example.org/reise"));
    intake.addText(QStringLiteral("Zimmer für Donnerstag"));
    panel.show(false);
    QWidget* window = panel.window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The rows' subtitles ("Text, 21 Zeichen") are painted; the photograph shows them.
    const QStringList texts = shownTexts(*window);
    for (const QString& german : QStringList { "Suchen", "Ablage verbergen", "Textnotiz hinzufügen" })
        QVERIFY2(texts.contains(german), qPrintable(texts.join(u'|')));
    photograph(*window, QStringLiteral("panel"));
}

void tst_German::dialog()
{
    TextDialog dialog(TextDialog::addNote(), QString());
    // Shown with show() and not exec(), which would wait in its own event loop and keep the checks
    // below from running.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QStringList texts = shownTexts(dialog);
    for (const QString& german : QStringList { "Textnotiz hinzufügen", "Hinzufügen", "Abbrechen" })
        QVERIFY2(texts.contains(german), qPrintable(texts.join(u'|')));
    photograph(dialog, QStringLiteral("dialog"));
}

void tst_German::qtsOwnButtons()
{
    // The test gives the buttons no text of their own; Qt supplies the words for the standard
    // roles, so these checks depend on German being in effect for Qt too.
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

void tst_German::plurals()
{
    // One object has its own sentence without a figure, while 3 puts the number into the plural
    // form.
    QCOMPARE(Ask::clear(1).title(), QStringLiteral("Das eine Objekt auf dieser Ablage entfernen?"));
    QCOMPARE(Ask::clear(3).title(), QStringLiteral("Alle 3 Objekte auf dieser Ablage entfernen?"));
    QCOMPARE(Ask::deleteShelf(QUuid::createUuid(), 2).title(), QStringLiteral("Diese Ablage und ihre 2 Objekte löschen?"));
}

int main(int argc, char* argv[])
{
    // As a German desktop session sets it, before anything reads the locale.
    for (const char* name : { "LANG", "LC_ALL", "LC_MESSAGES" })
        qputenv(name, "de_DE.UTF-8");
    // LANGUAGE can list preferred languages ahead of the other variables, so a value left from the
    // developer's session could bring in another language.
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    Translations::install();
    tst_German test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_German.moc"
