/*
 * Checks the banner that reports trouble with saving or with the items folder. Each test brings a
 * store into a given state on real files, shows a SaveNotice on it inside a small window, and
 * compares the banner's text and buttons with what the store reports. Some notices exist before
 * the window is built, while a failed save arrives when it is already on screen. The tests share
 * one temporary folder, so each keeps its store file in a subfolder of its own.
 */
#include "SaveNotice.h"
#include "ShelfFiles.h"
#include "Store.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Takes the model by value, so the store's own model stays untouched until the result is passed to
// setModel.
ShelfModel changed(ShelfModel model, const QString& text)
{
    model.add({ ShelfFiles::textItem(text) });
    return model;
}

// A window holding the notice the way the main window does, between two lines.
struct Host {
    // Owns the notice and the labels through Qt's parent links, so they go when the window goes.
    QWidget window;
    SaveNotice* notice;

    // The window has to be shown, because isVisible is false for a child of a hidden window. Its
    // width of 360 is narrow enough to make a long notice wrap.
    explicit Host(Store& store)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new QLabel("Title"));
        notice = new SaveNotice(store, &window);
        column->addWidget(notice);
        column->addWidget(new QLabel("Introduction"));
        window.resize(360, 300);
        window.show();
    }

    QToolButton* button(const char* name) { return notice->findChild<QToolButton*>(name); }
    QString text() { return notice->findChild<QLabel*>("noticeText")->text(); }
};

// A notice on a store in `folder`, already showing when a save fails because the folder has gone.
struct FailedSave {
    // Must stay declared before the host, which is built on a reference to it: members are built
    // in this order and destroyed in reverse.
    Store store;
    Host host;

    FailedSave(const QString& folder, const QString& items)
        : store(folder + "/Dovrel.json", items)
        , host(store)
    {
        // The folder goes only after store and window exist, so the notice has to appear in a
        // banner that is already on screen. The items folder lies elsewhere and is not removed
        // with it.
        QDir(folder).removeRecursively();
        store.setModel(changed(store.model(), "a"));
    }
};
}

class TestSaveNotice : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString items() { return dir.filePath("Shelf items"); }

private slots:
    void nothingToReportShowsNothing()
    {
        Store store(dir.filePath("fine/Dovrel.json"), items());
        Host host(store);
        QVERIFY(!host.notice->isVisible());
    }

    void aFailedSaveShowsOnlyOk()
    {
        const QString folder = dir.filePath("failing");
        QVERIFY(QDir().mkpath(folder));
        FailedSave failed(folder, items());
        // Saving must not bring the folder back, or there would be no failure to report.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(failed.host.notice->isVisible());
        QCOMPARE(failed.host.text(), *failed.store.notice());
        QVERIFY(failed.host.button("ok")->isVisible());
        // The button exists but is hidden, as a failed save leaves no file or folder to show.
        QVERIFY(!failed.host.button("reveal")->isVisible());
    }

    void aSetAsideCopyCanBeShownInTheFileManager()
    {
        const QString file = dir.filePath("unreadable/Dovrel.json");
        ShelfFiles::write(file, "{not json");
        Store store(file, items());
        // The unreadable file is put aside while the store is being built, so the banner must pick
        // up a notice that was there before it.
        QVERIFY(store.setAside());
        Host host(store);
        QVERIFY(host.notice->isVisible());
        QCOMPARE(host.text(), *store.notice());
        QToolButton* reveal = host.button("reveal");
        QVERIFY(reveal->isVisible());
        QCOMPARE(reveal->text(), QString("Show the copy in the file manager"));
        QVERIFY(reveal->x() < host.button("ok")->x());
        // A long notice wraps inside the banner.
        const QLabel* text = host.notice->findChild<QLabel*>("noticeText");
        // At least two lines high, which shows that the text wraps rather than running out of the
        // window.
        QVERIFY(text->height() >= 2 * text->fontMetrics().height());
        QVERIFY(host.notice->geometry().right() <= host.window.width());
    }

    // Tidying refused on a linked items folder is told, with the folder a click away.
    void anUntidiedItemsFolderCanBeShownInTheFileManager()
    {
        // The linked folder is a separate temporary one, outside the shared folder, standing for a
        // user's own files.
        QTemporaryDir photos;
        ShelfFiles::write(photos.filePath("holiday.jpg"), "holiday");
        const QString linked = dir.filePath("linked items");
        QVERIFY(QFile::link(photos.path(), linked));
        const QString file = dir.filePath("untidied/Dovrel.json");
        // A readable store file is written first, so that the notice is about the items folder and
        // not about a file that can't be read.
        ShelfFiles::save(file, ShelfModel());
        Store store(file, linked);
        Host host(store);
        QVERIFY(host.notice->isVisible());
        QVERIFY(host.text().contains("“" + linked + "” is a link to another folder"));
        QCOMPARE(host.text(), *store.notice());
        QToolButton* reveal = host.button("reveal");
        QVERIFY(reveal->isVisible());
        QCOMPARE(reveal->text(), QString("Show the folder in the file manager"));
        // The picture behind the link must still be there: tidying has not followed the link and
        // removed files that are not the shelf's.
        QVERIFY(QFileInfo::exists(photos.filePath("holiday.jpg")));
    }

    void okHidesTheNoticeForTheRestOfTheRun()
    {
        const QString folder = dir.filePath("later");
        QVERIFY(QDir().mkpath(folder));
        FailedSave failed(folder, items());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(failed.host.notice->isVisible());
        failed.host.button("ok")->click();
        // The choice is kept in the store, not just in the widget.
        QVERIFY(failed.store.noticeHidden());
        QVERIFY(!failed.host.notice->isVisible());

        // Saving works again, then fails again: the banner stays away.
        QVERIFY(QDir().mkpath(folder));
        failed.store.setModel(changed(failed.store.model(), "b"));
        QVERIFY(!failed.store.saveFailed());
        QVERIFY(QDir(folder).removeRecursively());
        failed.store.setModel(changed(failed.store.model(), "c"));
        // Makes sure the second failure really happened; without it the hidden banner would prove
        // nothing.
        QVERIFY(failed.store.saveFailed());
        QVERIFY(!failed.host.notice->isVisible());
    }
};

QTEST_MAIN(TestSaveNotice)
#include "tst_SaveNotice.moc"
