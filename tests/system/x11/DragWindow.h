#pragma once

#include <QRasterWindow>
#include <QUrl>

#include <optional>

// A window that starts a drag of a file (text/uri-list) when the pointer is pressed and
// moved in it, as a file manager does; without a file it only takes the pointer's presses.
class DragWindow : public QRasterWindow {
    Q_OBJECT

public:
    explicit DragWindow(std::optional<QString> file);

    // The window's centre on the screen.
    QPoint centre() const;

signals:
    // The window was first drawn on the screen.
    void shown();
    // Right before the drag starts; the drag runs its own event loop after this.
    void aboutToDrag();
    // The window under the pointer took the drag: a release now drops there.
    void accepted();
    void dragEnded();

protected:
    void exposeEvent(QExposeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QUrl> url;
    std::optional<QPointF> pressedAt;
    bool wasShown = false;
};
