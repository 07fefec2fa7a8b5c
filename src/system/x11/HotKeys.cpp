#include "HotKeys.h"

#include "PlasmaShortcuts.h"
#include "ShortcutPortal.h"
#include "XDisplay.h"

#include <QChar>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>
#include <optional>

namespace {
constexpr unsigned int modifierBits = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

// Qt names Latin-1 keys by their upper-case code; X names the key by its lower case.
std::optional<KeySym> keysymOf(Qt::Key key)
{
    if (key < Qt::Key_Space || key > Qt::Key_ydiaeresis)
        return std::nullopt;
    return QChar(key).toLower().unicode();
}

// The modifier bit a key such as Alt or NumLock sets on this server; 0 when it sets none.
unsigned int modifierMaskOf(Display* display, KeySym keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned int mask = 0;
    for (int modifier = 0; code != 0 && modifier < 8; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[modifier * map->max_keypermod + k] == code)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

// The X modifier mask for Qt's modifiers; absent when one of them has no key here.
std::optional<unsigned int> modifierMask(Display* display, Qt::KeyboardModifiers mods)
{
    const struct {
        Qt::KeyboardModifier qt;
        unsigned int mask;
    } table[] {
        { Qt::ShiftModifier, ShiftMask },
        { Qt::ControlModifier, ControlMask },
        { Qt::AltModifier, modifierMaskOf(display, XK_Alt_L) },
        { Qt::MetaModifier, modifierMaskOf(display, XK_Super_L) },
    };
    unsigned int result = 0;
    for (const auto& entry : table) {
        if (!mods.testFlag(entry.qt))
            continue;
        if (entry.mask == 0)
            return std::nullopt;
        result |= entry.mask;
    }
    return result;
}

// The portal's trigger text, such as "CTRL+ALT+d".
QString triggerText(KeySym keysym, Qt::KeyboardModifiers mods)
{
    QString text;
    if (mods.testFlag(Qt::ShiftModifier))
        text += QLatin1String("SHIFT+");
    if (mods.testFlag(Qt::ControlModifier))
        text += QLatin1String("CTRL+");
    if (mods.testFlag(Qt::AltModifier))
        text += QLatin1String("ALT+");
    if (mods.testFlag(Qt::MetaModifier))
        text += QLatin1String("LOGO+");
    return text + QLatin1String(XKeysymToString(keysym));
}
}

HotKeys::HotKeys(QObject* parent)
    : QObject(parent)
{
}

HotKeys::~HotKeys() = default;

HotKeys& HotKeys::shared()
{
    static auto* hotKeys = new HotKeys;
    return *hotKeys;
}

bool HotKeys::registerHotKey(quint32 id, Qt::Key key, Qt::KeyboardModifiers mods, Action action, const QString& description)
{
    if (!installed)
        install();
    handlers[id] = std::move(action);
    const std::optional<KeySym> keysym = keysymOf(key);
    if (!keysym)
        return false;
    registrations.append({ id, key, *keysym, mods, description });
    return bind(registrations.last());
}

void HotKeys::install()
{
    installed = true;
    display = XDisplay::open([this](XEvent& event) { handle(event); });
    if (display) {
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(display->get(), True, &detectable);
        numLock = modifierMaskOf(display->get(), XK_Num_Lock);
    }
    // Under Wayland the compositor hands keys to X clients only while one of them has the
    // focus, so the portal is asked first there.
    if (!display || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
        portal = new ShortcutPortal(this);
        connect(portal, &ShortcutPortal::activated, this, [this](const QString& id) { runLater(id.toUInt()); });
        connect(portal, &ShortcutPortal::unavailable, this, &HotKeys::portalUnavailable);
    }
}

// The portal answers later; the desktop may still offer another combination there.
bool HotKeys::bind(const Registration& registration)
{
    const QString id = QString::number(registration.id);
    if (portal) {
        portal->bind(id, registration.description, triggerText(registration.keysym, registration.mods));
        return true;
    }
    // Keys Plasma's service does not take are left to the X grab.
    if (plasma && plasma->bind(id, registration.description, QKeyCombination(registration.mods, registration.key).toCombined()))
        return true;
    return display && grab(registration);
}

void HotKeys::portalUnavailable()
{
    portal->deleteLater();
    portal = nullptr;
    if (PlasmaShortcuts::isPlasmaSession()) {
        plasma = new PlasmaShortcuts(this);
        connect(plasma, &PlasmaShortcuts::activated, this, [this](const QString& id) { runLater(id.toUInt()); });
    }
    for (const Registration& registration : registrations)
        bind(registration);
    emit reachChanged();
}

bool HotKeys::heardOnlyInXWindows() const
{
    return installed && !portal && !plasma && display && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool HotKeys::grab(const Registration& registration)
{
    Display* x = display->get();
    const KeyCode keycode = XKeysymToKeycode(x, registration.keysym);
    const std::optional<unsigned int> modifiers = modifierMask(x, registration.mods);
    if (keycode == 0 || !modifiers)
        return false;
    const auto everyVariant = [&](const std::function<void(unsigned int)>& request) {
        for (const unsigned int locks : { 0u, unsigned(LockMask), numLock, LockMask | numLock })
            request(*modifiers | locks);
    };
    const bool granted = display->accepts([&] {
        everyVariant([&](unsigned int variant) { XGrabKey(x, keycode, variant, display->root(), False, GrabModeAsync, GrabModeAsync); });
    });
    // A variant refused (BadAccess) is held by another program; the variants granted are let
    // go too, so the combination does the same with the locks on as off.
    if (!granted) {
        display->accepts([&] { everyVariant([&](unsigned int variant) { XUngrabKey(x, keycode, variant, display->root()); }); });
        return false;
    }
    grabs.append({ registration.id, keycode, *modifiers });
    return true;
}

void HotKeys::handle(XEvent& event)
{
    if (event.type == KeyPress)
        keyPressed(event.xkey.keycode, event.xkey.state);
    else if (event.type == KeyRelease && event.xkey.keycode == heldKey)
        heldKey = 0;
}

void HotKeys::keyPressed(unsigned int keycode, unsigned int state)
{
    if (keycode == heldKey)
        return;
    const unsigned int modifiers = state & modifierBits & ~(LockMask | numLock);
    for (const Grab& grab : grabs) {
        if (grab.keycode == keycode && grab.modifiers == modifiers) {
            heldKey = keycode;
            runLater(grab.id);
            return;
        }
    }
}

// The action runs from the event loop, never inside the handling of the key event.
void HotKeys::runLater(quint32 id)
{
    QMetaObject::invokeMethod(this, [this, id] {
        const auto handler = handlers.find(id);
        if (handler != handlers.end())
            handler->second();
    }, Qt::QueuedConnection);
}
