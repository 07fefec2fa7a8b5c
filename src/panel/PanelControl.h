#pragma once

// What the drag watcher needs of the floating panel.
class PanelControl {
public:
    virtual ~PanelControl() = default;

    // Shows the panel at the right edge of the screen under the pointer if it is hidden;
    // `automatic` only when a drag brings it up, so it may hide again on its own.
    virtual void show(bool automatic) = 0;
    // Hides the panel and forgets that it was shown automatically.
    virtual void hide() = 0;
    // False also before the panel was ever made.
    virtual bool isVisible() const = 0;
    // The panel is up because a drag brought it there, not because the user asked.
    virtual bool autoShown() const = 0;
};
