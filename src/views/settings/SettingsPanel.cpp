/*
 * Builds three cards of controls and keeps them in step with what is stored. The plain switches
 * and the expiry list write to the preferences as the user changes them, while the autostart
 * switch goes through Autostart. A chosen folder passes from pickFolder to folderChosen, which
 * stores it before the watcher is started. showFolder and showExpiry read the preferences back
 * into widgets that folderRow and expiryRow must have made first.
 */
#include "SettingsPanel.h"

#include "AccentButton.h"
#include "AccentText.h"
#include "Autostart.h"
#include "Bookmarks.h"
#include "HotKeyHelp.h"
#include "Preferences.h"
#include "TextStyle.h"
#include "TintedPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A switch bound to a boolean setting with its default.
QCheckBox* settingSwitch(const QString& text, const QString& key, bool fallback, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(key);
    // Set before the connection is made, so showing a value doesn't store it: a setting the user
    // never touched stays unset and follows its default.
    box->setChecked(Preferences::open().value(key, fallback).toBool());
    QObject::connect(box, &QCheckBox::toggled, box, [key](bool on) { Preferences::open().setValue(key, on); });
    return box;
}

// The last path component, or the path itself for the root folder, which has none.
QString folderName(const QString& path)
{
    // cleanPath drops a trailing slash, after which fileName would be empty: /data/Pictures/ gives
    // Pictures, and / gives /.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? QDir::cleanPath(path) : name;
}
}

// The texts are only marked for translation here and translated in expiryRow, as this list is
// built before main can install a translator. A choice's position is also its index in the combo
// box, so both must keep the same order.
const QList<std::pair<QString, double>> SettingsPanel::expiryChoices = {
    { QStringLiteral(QT_TRANSLATE_NOOP("SettingsPanel", "Never")), 0 },
    { QStringLiteral(QT_TRANSLATE_NOOP("SettingsPanel", "1 hour")), 1 },
    { QStringLiteral(QT_TRANSLATE_NOOP("SettingsPanel", "1 day")), 24 },
    { QStringLiteral(QT_TRANSLATE_NOOP("SettingsPanel", "1 week")), 168 },
};

SettingsPanel::SettingsPanel(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions(std::move(actions))
{
    setObjectName(QStringLiteral("settings"));
    // addCard appends to this layout, so it has to be installed before the first card.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    shelfCard = addCard(tr("Shelf"));
    showOnDrag = settingSwitch(tr("Show the shelf when I start dragging"), Preferences::showOnDrag, true, this);
    shelfCard->addWidget(showOnDrag);
    shelfKeyNote = note({});
    shelfKeyNote->setObjectName(QStringLiteral("shelfKey"));
    // The command it names can be copied into the desktop's settings.
    shelfKeyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shelfCard->addWidget(shelfKeyNote);
    const QKeySequence ctrlAltD(Qt::CTRL | Qt::ALT | Qt::Key_D);
    showShelfKey({ .wanted = ctrlAltD, .had = ctrlAltD });

    QVBoxLayout* collect = addCard(tr("Collect by itself"));
    watchClipboard = settingSwitch(tr("Put what I copy on the shelf"), Preferences::watchClipboard, false, this);
    collect->addWidget(watchClipboard);
    collect->addWidget(note(tr(
        "Text, links, files and pictures you copy appear on the shelf. Passwords copied from password managers are skipped.")));
    collect->addLayout(folderRow());
    collect->addWidget(note(tr(
        "New files in that folder (for example Screenshots or Downloads) appear on the shelf as they arrive.")));
    collect->addLayout(expiryRow());
    collect->addWidget(note(tr("Only shelves that are not pinned.")));

    QVBoxLayout* dovrel = addCard(QStringLiteral("Dovrel"));
    autostart = new QCheckBox(tr("Start Dovrel when I log in"), this);
    autostart->setObjectName(QStringLiteral("autostart"));
    // Before the connection, so opening the panel doesn't switch autostart on again.
    autostart->setChecked(Autostart::isOn());
    connect(autostart, &QCheckBox::toggled, this, &SettingsPanel::setAutostart);
    dovrel->addWidget(autostart);
    auto* request = new AccentButton(tr("Request a feature"), this);
    request->setObjectName(QStringLiteral("requestFeature"));
    // The constructor's parameter has been moved from and is gone by the time of a click; this->
    // reaches the member.
    connect(request, &QToolButton::clicked, this, [this] { this->actions.requestFeature(); });
    dovrel->addWidget(request);

    showFolder();
    showExpiry();
}

QFileDialog* SettingsPanel::folderChooser() const
{
    return chooser;
}

// Made only when wanted: it reads the desktop's shortcut settings.
void SettingsPanel::showHotKeyHelp(bool shown)
{
    // Hiding help that was never shown creates nothing; once made, the same widget is shown and
    // hidden.
    if (shown && !hotKeyHelp) {
        hotKeyHelp = new HotKeyHelp(QCoreApplication::applicationFilePath(), this);
        shelfCard->addWidget(hotKeyHelp);
    }
    if (hotKeyHelp)
        hotKeyHelp->setVisible(shown);
}

void SettingsPanel::showShelfKey(const ShelfKey& key)
{
    const QString wanted = key.wanted.toString(QKeySequence::NativeText);
    const QString had = key.had.toString(QKeySequence::NativeText);
    // Three outcomes: the wanted key works, another one does, or none. With Ctrl+Alt+D wanted and
    // an empty key had, the last text appears.
    if (key.had == key.wanted)
        shelfKeyNote->setText(tr("%1 shows or hides the shelf in any app.").arg(wanted));
    else if (!key.had.isEmpty())
        shelfKeyNote->setText(tr("The desktop keeps %1 for itself, so %2 shows or hides the shelf in any app. For another key, "
                                 "have the desktop's keyboard shortcuts run the command \"dovrel toggle\".")
                                  .arg(wanted, had));
    else
        shelfKeyNote->setText(tr("The desktop keeps %1 for itself. For a key that shows or hides the shelf in any app, "
                                 "have the desktop's keyboard shortcuts run the command \"dovrel toggle\".")
                                  .arg(wanted));
}

QVBoxLayout* SettingsPanel::addCard(const QString& title)
{
    auto* card = new TintedPanel({ .tint = std::nullopt, .fillOpacity = 0.08, .radius = 10 }, this);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(8);
    auto* heading = new QLabel(title, card);
    heading->setFont(TextStyle::headline(font()));
    AccentText::follow(heading, QPalette::WindowText);
    rows->addWidget(heading);
    // The cast holds because the constructor installs a QVBoxLayout before it adds cards.
    static_cast<QVBoxLayout*>(layout())->addWidget(card);
    return rows;
}

QLabel* SettingsPanel::note(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setFont(TextStyle::smallCaption(font()));
    label->setWordWrap(true);
    return label;
}

QHBoxLayout* SettingsPanel::folderRow()
{
    folderStatus = new QLabel(this);
    folderStatus->setObjectName(QStringLiteral("folderStatus"));
    // Folder names are shown as they are, never read as markup.
    folderStatus->setTextFormat(Qt::PlainText);
    // No text yet: showFolder sets it, along with the status, according to whether a folder is
    // stored.
    chooseFolder = new QPushButton(this);
    chooseFolder->setObjectName(QStringLiteral("chooseFolder"));
    stop = new QPushButton(tr("Stop"), this);
    stop->setObjectName(QStringLiteral("stopWatching"));
    connect(chooseFolder, &QPushButton::clicked, this, &SettingsPanel::pickFolder);
    connect(stop, &QPushButton::clicked, this, &SettingsPanel::stopWatching);

    auto* row = new QHBoxLayout;
    row->addWidget(folderStatus, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(chooseFolder, 0, Qt::AlignVCenter);
    row->addWidget(stop, 0, Qt::AlignVCenter);
    return row;
}

QHBoxLayout* SettingsPanel::expiryRow()
{
    expireHours = new QComboBox(this);
    expireHours->setObjectName(Preferences::expireHours);
    for (const auto& [label, hours] : expiryChoices)
        expireHours->addItem(tr(label.toUtf8().constData()), hours);
    // activated fires only for the user's own choice, so showExpiry can set the index without
    // storing anything. Picking the third entry, index 2, stores 24.
    connect(expireHours, &QComboBox::activated, this,
        [this](int index) { Preferences::open().setValue(Preferences::expireHours, expiryChoices.at(index).second); });

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("Clear items after"), this);
    label->setBuddy(expireHours);
    row->addWidget(label);
    row->addWidget(expireHours);
    row->addStretch(1);
    return row;
}

void SettingsPanel::pickFolder()
{
    // One chooser at a time: a second click brings the open one forward.
    if (chooser) {
        chooser->raise();
        return;
    }
    chooser = new QFileDialog(window(), tr("Choose a folder"));
    // Closing deletes the dialog and so clears the QPointer, which lets the next click make a new
    // one.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    connect(chooser, &QFileDialog::fileSelected, this, &SettingsPanel::folderChosen);
    // open returns at once; the choice arrives later in folderChosen, and cancelling leaves
    // everything as it was.
    chooser->open();
}

void SettingsPanel::folderChosen(const QString& path)
{
    if (path.isEmpty())
        return;
    // Access is held while the bookmark is made and the watcher starts, and given back below only
    // if it was granted here, so that the calls stay paired.
    const bool granted = Bookmarks::startAccess(path);
    QSettings stored = Preferences::open();
    // Without a new bookmark the old one must go, or it would still point to the earlier folder
    // beside the new name.
    if (const std::optional<QByteArray> bookmark = Bookmarks::make(path))
        stored.setValue(Preferences::watchFolderBookmark, *bookmark);
    else
        stored.remove(Preferences::watchFolderBookmark);
    stored.setValue(Preferences::watchFolderName, folderName(path));
    // Written out before the action runs, since it takes the folder from the settings.
    stored.sync();
    actions.watchFolder();
    if (granted)
        Bookmarks::stopAccess(path);
    showFolder();
}

void SettingsPanel::stopWatching()
{
    actions.stopWatching();
    QSettings stored = Preferences::open();
    stored.remove(Preferences::watchFolderBookmark);
    stored.setValue(Preferences::watchFolderName, QString());
    showFolder();
}

void SettingsPanel::setAutostart(bool on)
{
    const bool done = on ? Autostart::switchOn(QCoreApplication::applicationFilePath()) : Autostart::switchOff();
    if (done)
        return;
    // The switch shows what is in place, not what was asked for.
    const QSignalBlocker quiet(autostart);
    // Without the blocker this would emit toggled and enter setAutostart again.
    autostart->setChecked(Autostart::isOn());
}

void SettingsPanel::showFolder()
{
    // The stored name alone decides the texts and whether Stop is offered; a missing one counts as
    // empty.
    const QString name = Preferences::open().value(Preferences::watchFolderName).toString();
    folderStatus->setText(name.isEmpty() ? tr("Watch a folder: off") : tr("Watching \"%1\"").arg(name));
    chooseFolder->setText(name.isEmpty() ? tr("Choose a folder…") : tr("Change…"));
    stop->setVisible(!name.isEmpty());
}

void SettingsPanel::showExpiry()
{
    bool number = false;
    // A missing value counts as 0, which is Never; text that is no number clears the flag.
    const double hours = Preferences::open().value(Preferences::expireHours, 0.0).toDouble(&number);
    const auto chosen = std::find_if(expiryChoices.begin(), expiryChoices.end(), [&](const auto& choice) { return choice.second == hours; });
    // An index of -1 leaves the box blank, so a stored value outside the list isn't passed off as
    // one of the choices: 168 selects index 3, 48 selects none.
    expireHours->setCurrentIndex(number && chosen != expiryChoices.end() ? int(chosen - expiryChoices.begin()) : -1);
}
