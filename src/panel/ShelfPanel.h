#pragma once

#include "PanelControl.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class FrameDropProxy;
class PanelRoot;
class QTimer;
class QWidget;
class Store;

// The one floating panel of the program and what it shows. The window is made at the first
// show and lives until the end; hiding only takes it off the screen, so its size and its
// content's state carry over to the next showing. It remembers whether a drag brought it
// up, since only then may it go away again on its own.
class ShelfPanel : public QObject, public PanelControl {
    Q_OBJECT

public:
    // Makes the panel's content for the store; `close` hides the panel.
    using Content = std::function<QWidget*(Store& store, std::function<void()> close)>;

    struct Screen {
        QRect frame;
        QRect available;
    };

    // How far the panel stays from the right edge of the screen's available area.
    static constexpr int edgeGap = 12;

    explicit ShelfPanel(QObject* parent = nullptr);
    ~ShelfPanel() override;

    static ShelfPanel& shared();

    // Set once at start-up; until then the panel cannot be shown.
    void setStore(Store& store) { shelfStore = &store; }
    Store* store() const { return shelfStore; }
    // How the content is made when the window is; set before the first show.
    void setContent(Content make) { content = std::move(make); }

    // Shows the panel, placing it at the right edge of the screen under the pointer when it
    // was not on screen; a visible panel is only brought to the front.
    void show(bool automatic) override;
    void hide() override;
    // Hides a visible panel, shows any other on request.
    void toggle();
    bool isVisible() const override;
    bool autoShown() const override { return shownAutomatically; }

    // The window; absent until the first show.
    PanelRoot* window() const { return root; }

    // The available area of the first screen whose frame holds `pointer`, else of the first
    // screen (the primary one); absent without screens.
    static std::optional<QRect> areaUnder(QPoint pointer, const QList<Screen>& screens);
    // Where a panel of `size` goes in `area`: `edgeGap` left of its right edge, centred
    // vertically.
    static QPoint edgePosition(const QRect& area, QSize size);

signals:
    // A drag-and-drop came over the panel (`over`), or left it or was dropped there.
    void dragOverChanged(bool over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create();
    void place();
    // Maps the window once the window manager has withdrawn it from its last showing, or
    // after `withdrawalWait` without that.
    void mapWhenWithdrawn();

    Store* shelfStore = nullptr;
    Content content;
    PanelRoot* root = nullptr;
    std::unique_ptr<FrameDropProxy> frameProxy;
    bool shownAutomatically = false;
    // Asks again whether the window manager has withdrawn the window, while a showing waits
    // for that; the panel counts as shown meanwhile.
    QTimer* withdrawal = nullptr;
    QElapsedTimer waitingSince;
};
