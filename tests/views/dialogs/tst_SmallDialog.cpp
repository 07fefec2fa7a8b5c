// What the small dialogs tell the window manager, read from the X server as the window
// manager reads it, and what openbox then offers: a title and a close button, no way to
// resize or maximise, the dialog above the window it was opened from.
#include "ManagerHints.h"
#include "ShelfFiles.h"
#include "TextDialog.h"
#include "XServer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTest>

namespace {
enum class Asked { Note, FileName, Text, ShelfName };

TextDialog::Words words(Asked asked)
{
    switch (asked) {
    case Asked::Note:
        return TextDialog::addNote();
    case Asked::FileName:
        return TextDialog::renameItem(ShelfFiles::fileItem(QStringLiteral("/home/someone/report.pdf")));
    case Asked::Text:
        return TextDialog::renameItem(ShelfFiles::textItem(QStringLiteral("Call back after lunch")));
    case Asked::ShelfName:
        return TextDialog::renameShelf();
    }
    return {};
}

bool managed(quintptr window)
{
    return !ManagerHints::atoms(window, "_NET_WM_ALLOWED_ACTIONS").isEmpty();
}
}

Q_DECLARE_METATYPE(Asked)

class TestSmallDialog : public QObject {
    Q_OBJECT

private slots:
    void toldToWindowManager_data();
    void toldToWindowManager();
};

void TestSmallDialog::toldToWindowManager_data()
{
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("add a note") << Asked::Note << 0;
    QTest::newRow("file name, wrapped message") << Asked::FileName << 0;
    QTest::newRow("text of several lines") << Asked::Text << 0;
    QTest::newRow("shelf name") << Asked::ShelfName << 0;
    QTest::newRow("file name, large font") << Asked::FileName << 20;
}

void TestSmallDialog::toldToWindowManager()
{
    QFETCH(Asked, asked);
    QFETCH(int, fontSize);
    QWidget view;
    if (fontSize) {
        QFont large = view.font();
        large.setPointSize(fontSize);
        view.setFont(large);
    }
    view.resize(260, 400);
    view.show();
    QVERIFY(QTest::qWaitFor([&] { return managed(view.winId()); }, 5000));
    TextDialog dialog(words(asked), QStringLiteral("Shown name"), &view);
    dialog.open();
    const quintptr window = dialog.winId();
    QVERIFY(QTest::qWaitFor([&] { return managed(window); }, 5000));

    QCOMPARE(ManagerHints::atoms(window, "_NET_WM_WINDOW_TYPE").value(0), "_NET_WM_WINDOW_TYPE_DIALOG");
    QCOMPARE(ManagerHints::transientFor(window), view.winId());

    using Motif = ManagerHints::Motif;
    const std::optional<Motif> motif = ManagerHints::motif(window);
    QVERIFY(motif && motif->functions && motif->decorations);
    QCOMPARE(*motif->functions & (Motif::Close | Motif::Move | Motif::Minimise | Motif::Maximise), uint32_t(Motif::Close | Motif::Move));
    QCOMPARE(*motif->decorations & (Motif::Title | Motif::MinimiseButton | Motif::MaximiseButton), uint32_t(Motif::Title));

    // Fixed in both directions, at the size it shows.
    const std::optional<QSize> smallest = ManagerHints::minimumSize(window);
    QVERIFY(smallest);
    QCOMPARE(ManagerHints::maximumSize(window), smallest);
    // The server's word on the size can lag behind the dialog's own.
    QVERIFY(QTest::qWaitFor([&] { return dialog.size() == *smallest; }, 5000));

    const QByteArrayList allowed = ManagerHints::atoms(window, "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY(allowed.contains("_NET_WM_ACTION_CLOSE"));
    QVERIFY(allowed.contains("_NET_WM_ACTION_MOVE"));
    for (const char* refused : { "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT" })
        QVERIFY2(!allowed.contains(refused), refused);

    // Nothing is cut off by the fixed height.
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(dialog.rect().contains(buttons->geometry()));
    QCOMPARE_GE(buttons->height(), buttons->sizeHint().height());
    if (const auto* message = dialog.findChild<QLabel*>(QStringLiteral("message")))
        QCOMPARE_GE(message->height(), message->heightForWidth(message->width()));
}

DOVREL_X11_TEST_MAIN(QApplication, TestSmallDialog, Desk::WithWindowManager)

#include "tst_SmallDialog.moc"
