// Photographs the panel as the X server shows it, over another program's window, for the
// screenshots script: the whole screen and the panel's corner of it.
// Usage: panel-shots FOLDER NAME   (on DISPLAY, with a window manager running)

#include "PanelRoot.h"
#include "ShelfPanel.h"
#include "Store.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {
// The shelf's parts in plain widgets, enough to judge the panel around them.
QWidget* standIn(Store&, std::function<void()>)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* title = new QLabel(QStringLiteral("<b>Shelf</b>"));
    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search"));
    auto* empty = new QLabel(QStringLiteral("Drop files, pictures, text or links here"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(search);
    layout->addWidget(empty, 1);
    return content;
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
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: panel-shots FOLDER NAME\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir dir;
    Store store(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("items")));

    QScreen* screen = QGuiApplication::primaryScreen();
    QPlainTextEdit* editor = otherWindow(screen->availableGeometry());
    editor->show();
    editor->activateWindow();
    settle();

    ShelfPanel panel;
    panel.setStore(store);
    panel.setContent(standIn);
    QCursor::setPos(screen->geometry().center());
    panel.show(true);
    settle();

    const QPixmap whole = screen->grabWindow(0);
    const QRect around = panel.window()->frameGeometry().adjusted(-40, -40, 40, 40);
    bool saved = whole.save(folder + QStringLiteral("/panel-") + name + QStringLiteral(".png"));
    saved &= whole.copy(around).scaled(around.size() * 2).save(folder + QStringLiteral("/panel-") + name + QStringLiteral("-close.png"));
    std::printf("keyboard focus %s\n", QApplication::focusWidget() == editor ? "stayed with the other window" : "moved");
    return saved ? 0 : 1;
}
