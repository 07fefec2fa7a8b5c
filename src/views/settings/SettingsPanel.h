#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class HotKeyHelp;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The preferences, in three cards: the shelf, what Dovrel collects by itself, and Dovrel
// itself. Every value lives in the settings, where the parts that use them read it when they
// need it; only the watched folder has its watcher restarted, through the actions given.
class SettingsPanel : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Watches the folder of the settings from now on, leaving any earlier one.
        std::function<void()> watchFolder;
        std::function<void()> stopWatching;
        std::function<void()> requestFeature;
    };

    // The desktop-wide key that shows or hides the shelf: the one wanted, and the one had,
    // which is another where the desktop keeps the wanted one for itself, or none.
    struct ShelfKey {
        QKeySequence wanted;
        QKeySequence had;
    };

    // The "Clear items after" choices, in hours; 0 is never.
    static const QList<std::pair<QString, double>> expiryChoices;

    explicit SettingsPanel(Actions actions, QWidget* parent = nullptr);

    // The folder chooser while it is open.
    QFileDialog* folderChooser() const;
    // Says which key shows or hides the shelf; until told, Ctrl+Alt+D.
    void showShelfKey(const ShelfKey& key);

    // Shows, under the hot key's note, how to make it work where the desktop hands it to
    // Dovrel only while one of Dovrel's windows is active.
    void showHotKeyHelp(bool shown);

private:
    // A tinted card with its title in the accent colour; the card's rows go in the layout.
    QVBoxLayout* addCard(const QString& title);
    QLabel* note(const QString& text);
    QHBoxLayout* folderRow();
    QHBoxLayout* expiryRow();

    void pickFolder();
    void folderChosen(const QString& path);
    void stopWatching();
    void setAutostart(bool on);
    void showFolder();
    void showExpiry();

    Actions actions;
    QVBoxLayout* shelfCard;
    HotKeyHelp* hotKeyHelp = nullptr;
    QCheckBox* showOnDrag;
    QLabel* shelfKeyNote;
    QCheckBox* watchClipboard;
    QLabel* folderStatus;
    QPushButton* chooseFolder;
    QPushButton* stop;
    QComboBox* expireHours;
    QCheckBox* autostart;
    QPointer<QFileDialog> chooser;
};
