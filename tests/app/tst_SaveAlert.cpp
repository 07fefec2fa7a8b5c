#include "SaveAlert.h"
#include "SessionBus.h"
#include "ShelfFiles.h"
#include "Store.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

// Takes notifications as a desktop's notification service does.
class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList bodies;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString& body, const QStringList&,
        const QVariantMap&, int)
    {
        bodies.append(body);
        return uint(bodies.size());
    }
};

class tst_SaveAlert : public QObject {
    Q_OBJECT

    SessionBus bus;
    Notifications notifications;

private slots:
    void initTestCase()
    {
        QVERIFY(bus.start());
        QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, QDBusConnection::ExportAllSlots));
    }

    void tellsOnceWhileNoWindowShowsTheNotice()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("data");
        QVERIFY(QDir().mkpath(folder));
        Store store(folder + "/Dovrel.json", root.filePath("items"));
        bool shown = false;
        SaveAlert alert(store, [&] { return shown; });
        ShelfModel model = store.model();
        const auto change = [&] {
            model.add({ ShelfFiles::textItem(QString::number(model.shelves.first().items.size())) });
            store.setModel(model);
        };
        const QString text = "Changes can't be saved right now. Check that there is free space on this device.";

        QVERIFY(QDir(folder).removeRecursively());
        change();
        change();
        QTRY_COMPARE(notifications.bodies, QStringList { text });

        // Saving works again, then fails while the main window shows the notice: not told.
        QVERIFY(QDir().mkpath(folder));
        change();
        QVERIFY(!store.saveFailed());
        QVERIFY(QDir(folder).removeRecursively());
        shown = true;
        change();
        shown = false;
        QVERIFY(QDir().mkpath(folder));
        change();
        QVERIFY(QDir(folder).removeRecursively());
        change();
        QTRY_COMPARE(notifications.bodies, (QStringList { text, text }));
    }
};

QTEST_GUILESS_MAIN(tst_SaveAlert)
#include "tst_SaveAlert.moc"
