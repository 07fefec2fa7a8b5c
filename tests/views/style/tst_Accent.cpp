/*
 * Checks that the accent colour computed from a palette can be read on the backgrounds the views
 * use, and that a label's accent text follows its window when the palette changes. Small helpers
 * build palettes from three colours. A table feeds them to Accent, and the second test feeds a
 * light and then a dark one to AccentText through a parent window.
 */
#include "Accent.h"
#include "AccentText.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {
// Sets three roles, in the active, inactive and disabled groups alike; the other roles keep the
// application's defaults.
QPalette palette(const QColor& window, const QColor& base, const QColor& highlight)
{
    QPalette made;
    made.setColor(QPalette::Window, window);
    made.setColor(QPalette::Base, base);
    made.setColor(QPalette::Highlight, highlight);
    return made;
}

QPalette light()
{
    return palette(QColor(0xf6f5f4), Qt::white, QColor(0x3584e4));
}

QPalette dark()
{
    return palette(QColor(0x353535), QColor(0x2d2d2d), QColor(0x15539e));
}
}

class TestAccent : public QObject {
    Q_OBJECT

private slots:
    void readsOnTheViewsBackgrounds_data();
    void readsOnTheViewsBackgrounds();
    void textFollowsThePalette();
};

void TestAccent::readsOnTheViewsBackgrounds_data()
{
    QTest::addColumn<QPalette>("palette");
    // True where the highlight colour already reads and has to come back unchanged, false where it
    // has to be adjusted.
    QTest::addColumn<bool>("kept");
    QTest::newRow("light, desktop blue") << light() << false;
    QTest::newRow("light, Qt's own blue") << palette(QColor(0xefefef), Qt::white, QColor(0x308cc6)) << false;
    QTest::newRow("light, pale yellow") << palette(QColor(0xf6f5f4), Qt::white, QColor(0xf5e663)) << false;
    // The same dark blue is kept here and adjusted in the dark row below, so the outcome depends
    // on the backgrounds and not on the colour alone.
    QTest::newRow("light, dark blue that reads") << palette(QColor(0xf6f5f4), Qt::white, QColor(0x15539e)) << true;
    QTest::newRow("dark, dark blue") << dark() << false;
    QTest::newRow("dark, desktop blue") << palette(QColor(0x2d2d2d), QColor(0x1e1e1e), QColor(0x3584e4)) << false;
    QTest::newRow("dark, near black") << palette(QColor(0x2d2d2d), QColor(0x1e1e1e), QColor(0x101830)) << false;
    QTest::newRow("dark, light orange that reads") << palette(QColor(0x2d2d2d), QColor(0x1e1e1e), QColor(0xffb86c)) << true;
}

void TestAccent::readsOnTheViewsBackgrounds()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, kept);
    const QColor ink = Accent::ink(palette);
    // One ink has to serve four backgrounds: the two plain ones and two tinted ones, up to the
    // strongest tint. The least favourable of them decides how far the ink must move.
    for (const QColor& background : { palette.color(QPalette::Base), palette.color(QPalette::Window),
             Accent::tinted(palette, 0.1), Accent::tinted(palette, Accent::strongestTint) })
        QVERIFY2(Accent::contrast(ink, background) >= Accent::readable,
            qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), background.name())));
    // Works in both directions: a readable accent must not be touched, and an unreadable one must
    // not be returned as it was.
    QCOMPARE(ink == Accent::fill(palette), kept);
    // Still the accent: the same hue, only lighter or darker.
    QVERIFY(std::abs(ink.hslHue() - Accent::fill(palette).hslHue()) <= 2);
}

void TestAccent::textFollowsThePalette()
{
    QWidget window;
    window.setPalette(light());
    auto* label = new QLabel(QStringLiteral("Shelf"), &window);
    AccentText::follow(label, QPalette::WindowText);
    QCOMPARE(label->palette().color(QPalette::WindowText), Accent::ink(light()));

    // The label is a child, so the new palette reaches it inside this call and no event loop is
    // needed before the checks. An ink computed once and left alone would still be the light one
    // here.
    window.setPalette(dark());
    QCOMPARE(label->palette().color(QPalette::WindowText), Accent::ink(dark()));
    // Everything else still comes from the window.
    QCOMPARE(label->palette().color(QPalette::Window), dark().color(QPalette::Window));
    // Disabled text keeps the palette's own colour.
    QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
        window.palette().color(QPalette::Disabled, QPalette::WindowText));
}

QTEST_MAIN(TestAccent)

#include "tst_Accent.moc"
