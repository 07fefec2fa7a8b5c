#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A rounded shape filled with a faint tint behind a group of controls: the accent colour
// for the shelf's own bars, another colour for warnings.
class TintedPanel : public QWidget {
public:
    struct Look {
        // Absent: the palette's accent colour, followed when the palette changes.
        std::optional<QColor> tint;
        double fillOpacity = 0.12;
        double radius = 8;
        // Zero draws no outline.
        double outlineOpacity = 0;
    };

    explicit TintedPanel(const Look& look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tinted(double opacity) const;

    Look look;
};
