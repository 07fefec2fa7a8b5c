#include "ShelfView.h"
#include "ViewFixture.h"

#include <QLayout>
#include <QTest>
#include <QToolButton>

namespace {
// The buttons of the header, left to right.
const char* const buttons[] = { "addNote", "select", "pin", "clear", "hide" };

struct Header {
    ViewFixture fixture;
    ShelfView view;

    Header(const QString& name, int items, int width)
        : view(fixture.store, fixture.intake, [] {})
    {
        ShelfModel model = fixture.store.model();
        model.renameShelf(name);
        fixture.store.setModel(model);
        fixture.put(ViewFixture::texts(items));
        view.resize(width, 380);
        view.show();
        settle();
    }

    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    QToolButton* name() const { return view.findChild<QToolButton*>(QStringLiteral("shelfMenu")); }

    // Whether the name is drawn whole: a name cut short tells itself in its tooltip.
    bool whole() const { return name()->toolTip().isEmpty(); }

    // The room beside the name that nothing uses: from the name's right edge to the first
    // button the header shows.
    int unused() const
    {
        const int spacing = name()->parentWidget()->layout()->spacing();
        for (const char* button : buttons) {
            const QWidget* shown = view.findChild<QWidget*>(QLatin1String(button));
            if (shown->isVisible())
                return shown->x() - (name()->geometry().right() + 1) - spacing;
        }
        return name()->parentWidget()->width() - (name()->geometry().right() + 1);
    }
};
}

class TestShelfHeader : public QObject {
    Q_OBJECT

private slots:
    // The panel's first width, its smallest, and a name that fits or does not.
    void theNameShortensOnlyByWhatIsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("Shelf 2 at 240") << "Shelf 2" << 240 << true;
        QTest::newRow("Shelf at 200") << "Shelf" << 200 << true;
        QTest::newRow("long name at 240") << "Screenshots of the trip" << 240 << false;
        QTest::newRow("long name at 200") << "Screenshots of the trip" << 200 << false;
        QTest::newRow("long name at 400") << "Screenshots of the trip" << 400 << true;
    }

    void theNameShortensOnlyByWhatIsMissing()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(bool, whole);
        Header header(name, 3, width);
        QCOMPARE(header.whole(), whole);
        QCOMPARE(header.name()->text(), name);
        if (!whole) {
            // Cut short, the name takes all the room the buttons leave.
            QCOMPARE(header.unused(), 0);
            QCOMPARE(header.name()->toolTip(), name);
        }
    }

    // Without items there is neither the select nor the clear button, and the name gets
    // their room too.
    void theNameTakesTheRoomOfButtonsThatWentAway()
    {
        Header header(QStringLiteral("Screenshots of the trip, day two"), 3, 240);
        QVERIFY(!header.whole());
        const int before = header.name()->width();
        header.fixture.store.clear();
        header.settle();
        QVERIFY(!header.view.findChild<QWidget*>(QStringLiteral("clear"))->isVisible());
        QVERIFY(header.name()->width() > before);
        QCOMPARE(header.unused(), 0);
    }

    void aShorterNameGivesTheRoomBack()
    {
        Header header(QStringLiteral("Screenshots of the trip"), 3, 240);
        ShelfModel model = header.fixture.store.model();
        model.renameShelf(QStringLiteral("Trip"));
        header.fixture.store.setModel(model);
        header.settle();
        QVERIFY(header.whole());
        QCOMPARE(header.name()->width(), header.name()->sizeHint().width());
    }
};

QTEST_MAIN(TestShelfHeader)
#include "tst_ShelfHeader.moc"
