#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

class QVBoxLayout;

// The panel's window: a frameless, floating body that stays above other windows, hosts the
// shelf view, is moved by dragging any empty part of it and resized from its edges. It
// never takes the keyboard focus on its own; a click on a text field gives it the focus.
class PanelRoot : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize firstSize { 240, 380 };
    static constexpr QSize smallestSize { 200, 220 };
    static constexpr qreal cornerRadius = 14;
    // How far in from the edges a press resizes instead of moving; the content keeps a
    // margin at least as wide free of parts that take presses.
    static constexpr int grip = 6;

    // `translucent`: a compositor draws transparency, so the body can have round corners;
    // otherwise the whole window is a plain opaque body.
    explicit PanelRoot(bool translucent);

    // Puts `content` in the body, filling it; the panel owns it from now on.
    void setContent(QWidget* content);

    // The edges a press at `point` resizes, for a body of `size`; none inside the grip.
    static Qt::Edges edgesAt(QPoint point, QSize size);
    // The window's frame after the pointer moved by `moved` from where `edges` were taken
    // (no edges: the whole window moves), kept at least `smallest` with the opposite edges
    // in place.
    static QRect dragged(const QRect& from, Qt::Edges edges, QPoint moved, QSize smallest);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A press on the body or its edges, until the pointer has moved far enough to move or
    // resize; then the panel follows the pointer itself where the window manager cannot.
    struct Drag {
        Qt::Edges edges;
        QPoint start;
        QRect frame;
        bool following = false;
    };

    bool startSystemDrag(Qt::Edges edges);
    void dragTo(QPoint pointer);
    void showEdgeCursor(QPoint point);
    void keepAskedPosition();
    void exposureChanged();

    bool translucent;
    QVBoxLayout* body;
    QWidget* hosted = nullptr;
    std::optional<Drag> drag;
    // The window was exposed when last heard of.
    bool onScreen = false;
    // Where the window was asked to be when it was last shown.
    std::optional<QPoint> asked;
};
