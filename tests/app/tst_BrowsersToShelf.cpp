#include "Desktop.h"
#include "PageServer.h"
#include "PeerProgram.h"
#include "PngBytes.h"
#include "Pointer.h"
#include "RunningDovrel.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// Pictures, links and texts dragged from web pages in the real browsers onto the real
// `dovrel`'s panel, which comes up as the drag begins.
namespace {
constexpr int waitMilliseconds = 60'000;
// The page takes this title once its picture has loaded: the server answers only while the
// test waits, and a picture not yet there goes out as its address alone.
const QByteArray title = "Dovrel test page";
// The page's parts are tall enough to be hit whatever height the browser's bars have
// (between 60 and 110 pixels above the page).
const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Loading</title></head><body style=\"margin:0\">"
                        "<img src=\"/pic.png\" onload=\"document.title='"
    + title + "'\" style=\"position:absolute;left:20px;top:10px;width:300px;height:150px\">"
      "<p style=\"position:absolute;left:20px;top:200px;margin:0;font-size:60px;line-height:120px\">Some words</p>"
      "<a style=\"position:absolute;left:20px;top:360px;font-size:60px;line-height:120px\" href=\"https://example.org/docs/page\">A link</a>"
      "</body></html>";
const QRect browserFrame(0, 0, 640, 700);
// On the page, below the browser's bars, from the top left corner of the browser's window.
const QPoint picture(170, 160);
const QPoint words(100, 345);
const QPoint address(100, 505);
// Nothing of the page lies there.
const QPoint blank(500, 640);
// The picture kept as a file of the shelf.
const QString keptPicture = QStringLiteral("\\Afile\tpic\\.png\t.*/Shelf items/[0-9A-F-]{36}/pic\\.png\\z");

// Longer than Chromium keeps its copy of the window stack unused.
constexpr int chromiumStackLapse = 3500;

// Where the panel comes up: at the right edge of the 1280 × 1024 screen, 12 pixels in,
// centred vertically.
const QPoint panelCentre(1280 - 12 - 120, 512);

QStringList shelf()
{
    return QString::fromUtf8(RunningDovrel::command({ QStringLiteral("list") })).split(u'\n', Qt::SkipEmptyParts);
}

bool holds(const QString& pattern)
{
    const QStringList items = shelf();
    return items.size() == 1 && QRegularExpression(pattern).match(items.first()).hasMatch();
}

// Drags from the page onto the panel, which shows only once the drag has begun.
bool dragOntoThePanel(QPoint from)
{
    const QPoint started = from + QPoint(20, 5);
    const QPoint aside = QPoint(900, 512);
    return Pointer::press(from) && Pointer::glide(from, started, 4) && Pointer::glide(started, aside)
        && QTest::qWaitFor([] { return RunningDovrel::panel().has_value(); }, waitMilliseconds)
        && Pointer::glide(aside, panelCentre, 5) && Pointer::drop(panelCentre);
}
}

class TestBrowsersToShelf : public QObject {
    Q_OBJECT

    PageServer server { { { "/", { "text/html; charset=utf-8", page } }, { "/pic.png", { "image/png", pngBytes(QSize(300, 150)) } } } };
    std::unique_ptr<RunningDovrel> dovrel;
    // One browser for all the drags from it: they take long to start.
    std::unique_ptr<PeerProgram> firefox;

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
    }

    void init()
    {
        dovrel = std::make_unique<RunningDovrel>();
        QVERIFY(dovrel->start({ QStringLiteral("--background") }));
    }

    void cleanup()
    {
        Pointer::release();
        dovrel.reset();
    }

    void fromFirefox_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<QString>("item");
        QTest::newRow("picture") << picture << false << keptPicture;
        QTest::newRow("link") << address << false << "\\Alink\t.*\thttps://example\\.org/docs/page\\z";
        QTest::newRow("text") << words << true << "\\Atext\tSome words\tSome words\\z";
    }

    void fromFirefox()
    {
        QFETCH(QPoint, from);
        QFETCH(bool, selectFirst);
        QFETCH(QString, item);
        if (!firefox) {
            firefox = std::make_unique<PeerProgram>();
            QVERIFY(firefox->startFirefox(server.url("/")));
            QVERIFY(firefox->waitForTitle(QString::fromLatin1(title)));
            // As a user does before dragging from a window that came up without the focus.
            const QPoint origin = Desktop::placed(*firefox->window()).frame.topLeft();
            QVERIFY(Pointer::click(blank + origin));
        }
        // It opens where it likes.
        const std::optional<quintptr> window = firefox->window();
        QVERIFY(window);
        const QPoint at = from + Desktop::placed(*window).frame.topLeft();
        if (selectFirst)
            QVERIFY(Pointer::click(at, 1, 3));

        QVERIFY(dragOntoThePanel(at));
        QVERIFY2(QTest::qWaitFor([&] { return holds(item); }, waitMilliseconds), qPrintable(shelf().join(u'\n')));
    }

    // Chromium finds drop targets in its own copy of the window stack, which it keeps while
    // drags follow each other and builds anew for a drag once it has not used it for 3 seconds:
    // the panel comes up over another window in each drag, in a frame Chromium sees being
    // made.
    void pictureFromChromiumOverAnotherWindow_data()
    {
        QTest::addColumn<int>("pause");
        QTest::newRow("after Chromium let its stack go") << chromiumStackLapse;
        QTest::newRow("back to back") << 0;
    }

    void pictureFromChromiumOverAnotherWindow()
    {
        QFETCH(int, pause);
        firefox.reset();
        PeerProgram beneath;
        QVERIFY(beneath.startMousepad(QRect(700, 40, 570, 900)));
        PeerProgram chromium;
        QVERIFY(chromium.startChromium(server.url("/"), browserFrame));
        QVERIFY(chromium.waitForTitle(QString::fromLatin1(title)));
        QVERIFY(Pointer::click(blank));
        for (int drag = 1; drag <= 3; ++drag) {
            // The same picture again would be left out as a duplicate.
            RunningDovrel::command({ QStringLiteral("new-shelf") });
            RunningDovrel::command({ QStringLiteral("hide") });
            QTRY_VERIFY_WITH_TIMEOUT(!RunningDovrel::panel(), waitMilliseconds);
            // Nothing to wait on: Chromium lets its copy of the stack go on a timer of its own.
            QTest::qWait(pause);
            QVERIFY(dragOntoThePanel(picture));
            QVERIFY2(QTest::qWaitFor([] { return holds(keptPicture); }, waitMilliseconds),
                qPrintable(QStringLiteral("drag %1: %2").arg(drag).arg(shelf().join(u'\n'))));
        }
    }
};

DOVREL_X11_TEST_MAIN(QCoreApplication, TestBrowsersToShelf, Desk::WithWindowManager)
#include "tst_BrowsersToShelf.moc"
