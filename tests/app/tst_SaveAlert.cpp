/*
 * Checks which saving and tidying troubles reach the user as desktop notifications, and how often,
 * by taking the notification service's place on the session bus and recording the body of each
 * call. The tests spoil a Store's folders on disk, hand it a changed model and compare the
 * recorded bodies with the expected texts. One recorder serves the whole run, so a test that
 * follows another has to empty it first.
 */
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
    // QtDBus matches a call to a slot by its argument types, so the unused parameters have to
    // stay.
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
        // QtDBus keeps a named connection open until it is disconnected by name, so the service
        // outlives this local variable.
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
        // `shown` is true for this call alone, so the test passes only if the alert asks about the
        // window while the model is being set.
        change();
        shown = false;
        QVERIFY(QDir().mkpath(folder));
        change();
        QVERIFY(QDir(folder).removeRecursively());
        change();
        // Three runs of failures give two texts: the first run, with its two failed changes, gives
        // one, the run under the notice none, and the last one more.
        QTRY_COMPARE(notifications.bodies, (QStringList { text, text }));
    }

    // A launch that refused to tidy a linked items folder tells so once, with no window showing.
    void tellsOfAnUntidiedItemsFolder()
    {
        notifications.bodies.clear();
        QTemporaryDir root;
        QTemporaryDir photos;
        ShelfFiles::write(photos.filePath("holiday.jpg"), "holiday");
        const QString items = root.filePath("items");
        QVERIFY(QFile::link(photos.path(), items));
        ShelfFiles::save(root.filePath("Dovrel.json"), ShelfModel());
        Store store(root.filePath("Dovrel.json"), items);
        SaveAlert alert(store, [] { return false; });
        ShelfModel model = store.model();
        model.add({ ShelfFiles::textItem("a") });
        store.setModel(model);
        const QString text = QString("Copies Dovrel no longer needs were not deleted: its folder “%1” is a link to another "
                                     "folder, so Dovrel deletes nothing there and your files in it stay as they are.")
                                 .arg(items);
        QTRY_COMPARE(notifications.bodies, QStringList { text });
        // The comparison above passes as soon as one text is there; the wait leaves time for an
        // unwanted second.
        QTest::qWait(100);
        QCOMPARE(notifications.bodies, QStringList { text });

        // With the main window showing the notice, the desktop is not asked.
        notifications.bodies.clear();
        Store shown(root.filePath("Dovrel.json"), items);
        SaveAlert quiet(shown, [] { return true; });
        // An empty list would match at once, so a notification needs time to arrive before its
        // absence means anything.
        QTest::qWait(200);
        QCOMPARE(notifications.bodies, QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_SaveAlert)
#include "tst_SaveAlert.moc"
