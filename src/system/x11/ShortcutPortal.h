#pragma once

#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), for
// Wayland sessions, where an X grab hears keys only while an X window has the focus.
class ShortcutPortal : public QObject {
    Q_OBJECT

public:
    // One entry of the portal's list of shortcuts: its id and its properties.
    struct Shortcut {
        QString id;
        QVariantMap properties;
    };

    explicit ShortcutPortal(QObject* parent = nullptr);

    // Asks for a shortcut; `trigger` is the preferred combination in the portal's notation
    // ("CTRL+ALT+d"). Shortcuts asked for before the session exists are bound with it.
    void bind(const QString& id, const QString& description, const QString& trigger);

signals:
    void activated(const QString& id);
    // The desktop does not offer the portal, or refused a session.
    void unavailable();

private slots:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutActivated(const QDBusObjectPath& session, const QString& id);

private:
    void createSession();
    void bindAll();
    QString requestPath(const QString& token) const;

    QList<Shortcut> shortcuts;
    QString session;
};
