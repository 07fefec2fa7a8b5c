// A native Wayland program for the tests under a compositor: one maximized window.
//   wayland_peer FILE TEXT
// Pressed and moved in its left quarter it drags FILE (text/uri-list); clicked in its
// middle it copies TEXT; it takes any drop. It prints "ready W H" once shown, "at X Y" where
// the pointer moved without a button (the compositor's pointer has arrived), "left" when the
// pointer went to another window, "over X Y" where a drag from elsewhere moved, "exec NS"
// right before a drag starts (the steady clock in nanoseconds), "accepted" when the
// window under the pointer takes the drag, "done" when the drag ended, "copied" once TEXT
// is on the clipboard and "received " followed by a dropped text or list of addresses.

#include "DropTaker.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QStyleHints>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {
void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

class PeerWindow : public QRasterWindow {
public:
    PeerWindow(const QString& file, QString text)
        : url(QUrl::fromLocalFile(file))
        , text(std::move(text))
    {
        taker.moved = [](QPointF at) { say("over " + QByteArray::number(qRound(at.x())) + ' ' + QByteArray::number(qRound(at.y()))); };
        taker.dropped = [](const QMimeData& data) {
            QByteArray received = data.hasUrls() ? data.data(QStringLiteral("text/uri-list")).trimmed() : data.text().toUtf8();
            say("received " + received.replace("\r\n", " "));
            return true;
        };
    }

protected:
    void exposeEvent(QExposeEvent* event) override
    {
        QRasterWindow::exposeEvent(event);
        // A maximized window is first exposed at its final size.
        if (isExposed() && !shown && windowStates().testFlag(Qt::WindowMaximized)) {
            shown = true;
            say("ready " + QByteArray::number(width()) + ' ' + QByteArray::number(height()));
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), QColor(235, 235, 235));
        painter.fillRect(QRect(0, 0, width() / 4, height()), QColor(70, 120, 200));
        painter.drawText(QRect(0, 0, width() / 4, height()), Qt::AlignCenter, url.fileName());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            pressedAt = event->position();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() == Qt::NoButton)
            say("at " + QByteArray::number(qRound(event->position().x())) + ' ' + QByteArray::number(qRound(event->position().y())));
        if (!pressedAt || pressedAt->x() >= width() / 4
            || (event->position() - *pressedAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return;
        pressedAt.reset();
        auto* data = new QMimeData;
        data->setUrls({ url });
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction)
                say("accepted");
        });
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        say("exec " + QByteArray::number(qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())));
        drag->exec(Qt::CopyAction);
        say("done");
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (pressedAt && pressedAt->x() >= width() / 4) {
            QGuiApplication::clipboard()->setText(text);
            say("copied");
        }
        pressedAt.reset();
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Leave)
            say("left");
        return taker.handle(event) || QRasterWindow::event(event);
    }

private:
    QUrl url;
    QString text;
    std::optional<QPointF> pressedAt;
    bool shown = false;
    DropTaker taker;
};
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: wayland_peer FILE TEXT\n");
        return 2;
    }
    PeerWindow window(arguments[1], arguments[2]);
    window.showMaximized();
    return app.exec();
}
