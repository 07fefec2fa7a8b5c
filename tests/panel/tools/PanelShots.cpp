// Photographs the panel with the shelf view as the X server shows it, over another
// program's window, for the screenshots script: the whole screen and the panel's corner of
// it, with the shelf empty and with a few items.
// Usage: panel-shots FOLDER NAME   (on DISPLAY, with a window manager running)

#include "Intake.h"
#include "PanelRoot.h"
#include "ShelfPanel.h"
#include "ShelfView.h"
#include "Store.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
void putItems(Intake& intake, const QString& home)
{
    const QString folder = home + QStringLiteral("/Documents");
    QDir().mkpath(folder);
    QStringList files;
    for (const QString& name : { QStringLiteral("Quarterly report.pdf"), QStringLiteral("notes.txt") }) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("something to keep for a moment\n");
        files.append(file.fileName());
    }
    intake.addFiles(files);
    intake.addText(QStringLiteral("https://example.org/travel/booking"));
    intake.addText(QStringLiteral("Call back after lunch about the room for Thursday."));
}

// Another program's window under the panel, with the keyboard focus.
QPlainTextEdit* otherWindow(const QRect& screen)
{
    auto* editor = new QPlainTextEdit;
    editor->setWindowTitle(QStringLiteral("Notes - another program"));
    QString text;
    for (int line = 1; line <= 60; ++line)
        text += QStringLiteral("Line %1 of a document someone is working on while the shelf floats above it.\n").arg(line);
    editor->setPlainText(text);
    editor->setGeometry(screen.adjusted(screen.width() / 3, 60, -40, -60));
    return editor;
}

// Lets the window manager and a compositor catch up; this is a picture, not a test.
void settle()
{
    QTest::qWait(800);
}

bool photograph(QScreen* screen, const ShelfPanel& panel, const QString& path)
{
    settle();
    const QPixmap whole = screen->grabWindow(0);
    const QRect around = panel.window()->frameGeometry().adjusted(-40, -40, 40, 40);
    return whole.save(path + QStringLiteral(".png")) && whole.copy(around).scaled(around.size() * 2).save(path + QStringLiteral("-close.png"));
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: panel-shots FOLDER NAME\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir dir;
    Store store(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("Shelf items")));
    Intake intake(store);

    QScreen* screen = QGuiApplication::primaryScreen();
    QPlainTextEdit* editor = otherWindow(screen->availableGeometry());
    editor->show();
    editor->activateWindow();
    settle();

    ShelfPanel panel;
    panel.setStore(store);
    panel.setContent([&intake](Store& store, std::function<void()> close) { return new ShelfView(store, intake, std::move(close)); });
    QCursor::setPos(screen->geometry().center());
    panel.show(true);
    const QString path = folder + QStringLiteral("/panel-") + name;
    bool saved = photograph(screen, panel, path + QStringLiteral("-empty"));
    putItems(intake, dir.path());
    saved &= photograph(screen, panel, path + QStringLiteral("-items"));
    std::printf("keyboard focus %s\n", QApplication::focusWidget() == editor ? "stayed with the other window" : "moved");
    return saved ? 0 : 1;
}
