#include "SaveAlert.h"

#include "Store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

SaveAlert::SaveAlert(Store& store, std::function<bool()> noticeShown, QObject* parent)
    : QObject(parent)
    , store(store)
    , noticeShown(std::move(noticeShown))
{
    connect(&store, &Store::changed, this, &SaveAlert::check);
    check();
}

void SaveAlert::check()
{
    const std::optional<QString> unsaved = store.unsaved();
    if (!unsaved) {
        told = false;
    } else if (!told) {
        // A failure the main window showed has been told; the model's change signal comes
        // before its save, so it would otherwise be told again.
        told = true;
        if (!noticeShown())
            notify(*unsaved);
    }
    if (const std::optional<QString> untidied = store.notTidied(); untidied && !toldUntidied) {
        toldUntidied = true;
        if (!noticeShown())
            notify(*untidied);
    }
}

void SaveAlert::notify(const QString& text)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    call << QStringLiteral("Dovrel") << 0u << QStringLiteral("app.dovrel.Dovrel") << QStringLiteral("Dovrel") << text
         << QStringList() << QVariantMap() << -1;
    // Where no notification service runs, the save notice in the main window remains.
    QDBusConnection::sessionBus().send(call);
}
