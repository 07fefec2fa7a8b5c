#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Places every window opened from the panel's content, dialogs, message boxes and the
// preview alike, beside the panel and wholly inside the available area of its monitor.
// Centred over the narrow panel at the screen's edge, as the toolkit does it, a dialog
// would cover the panel or reach past the edge, and a window the window manager places
// itself may open on another monitor. Menus place themselves where they were asked for and
// are left alone.
class DialogPlacement : public QObject {
    Q_OBJECT

public:
    // Room for a title bar and borders around a window whose frame is not known yet.
    static constexpr QMargins decoration { 10, 40, 10, 10 };
    // Between the panel and a window beside it.
    static constexpr int gap = 8;

    // Places the windows opened over `panel` from now on; `panel` owns it.
    explicit DialogPlacement(QWidget& panel);

    // The top-left corner of a frame of `size` opened over `panel`, in `area`: left of the
    // panel where there is room, else right of it, else over it; level with the panel's
    // top; moved inside `area` as far as it fits.
    static QPoint besidePanel(const QRect& panel, QSize size, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openedOverPanel(const QWidget& window) const;
    void place(QWidget& window) const;
    QRect panelArea() const;
    static QMargins frameMargins(const QWidget& window);

    QWidget& panel;
};
