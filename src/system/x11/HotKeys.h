#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class PlasmaShortcuts;
class ShortcutPortal;
class XDisplay;
union _XEvent;

// Key combinations for the whole desktop. On X11 each is grabbed on the root window in
// every CapsLock and NumLock variant. In a Wayland session, or with no X server at all, the
// desktop portal's global shortcuts are asked first; where the desktop does not offer them,
// Plasma's own shortcut service in a Plasma session, and otherwise the X grab (where there
// is an X server). Registrations last for the run.
class HotKeys : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit HotKeys(QObject* parent = nullptr);
    ~HotKeys() override;

    static HotKeys& shared();

    // Binds `key` (a Latin-1 key) with `mods`; every press runs `action` on the main thread,
    // also while another program has the keyboard. Registering an `id` again replaces its
    // action. False when the combination cannot be had: another program holds it, such as
    // the desktop for a shortcut of its own, and it stays wholly with that program.
    // `description` names the shortcut where the desktop lists it (the portal).
    bool registerHotKey(quint32 id, Qt::Key key, Qt::KeyboardModifiers mods, Action action,
        const QString& description = {});

    // In a Wayland session without the desktop portal, the grab hears keys only while one
    // of the X server's windows has the focus.
    bool heardOnlyInXWindows() const;

signals:
    void reachChanged();

private:
    struct Registration {
        quint32 id;
        Qt::Key key;
        unsigned long keysym;
        Qt::KeyboardModifiers mods;
        QString description;
    };
    struct Grab {
        quint32 id;
        unsigned int keycode;
        unsigned int modifiers;
    };

    void install();
    bool bind(const Registration& registration);
    bool grab(const Registration& registration);
    void portalUnavailable();
    void handle(_XEvent& event);
    void keyPressed(unsigned int keycode, unsigned int state);
    void runLater(quint32 id);

    std::map<quint32, Action> handlers;
    bool installed = false;
    std::unique_ptr<XDisplay> display;
    ShortcutPortal* portal = nullptr;
    PlasmaShortcuts* plasma = nullptr;
    QList<Registration> registrations;
    QList<Grab> grabs;
    unsigned int numLock = 0;
    // The grabbed key now down: holding it repeats presses that must not repeat the action.
    unsigned int heldKey = 0;
};
