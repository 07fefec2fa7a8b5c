/*
 * Derives accent colours from a palette's highlight and base. `ink` gathers the backgrounds text
 * may sit on, including the strongest mix from `tinted`, and bisects the highlight's HSL lightness
 * until `contrast` against the worst of them is high enough. Nothing is stored, so each call
 * reflects the palette it is given.
 */
#include "Accent.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int searchSteps = 16;

// Undoes the sRGB curve, as the luminance weights hold only for linear light.
double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

QColor withLightness(const QColor& color, double lightness)
{
    return QColor::fromHslF(color.hslHueF(), color.hslSaturationF(), float(lightness));
}
}

QColor Accent::fill(const QPalette& palette, QPalette::ColorGroup group)
{
    return palette.color(group, QPalette::Highlight);
}

QColor Accent::tinted(const QPalette& palette, double opacity, QPalette::ColorGroup group)
{
    const QColor base = palette.color(group, QPalette::Base);
    const QColor accent = fill(palette, group);
    const auto mix = [&](double under, double over) { return under + (over - under) * opacity; };
    return QColor::fromRgbF(float(mix(base.redF(), accent.redF())), float(mix(base.greenF(), accent.greenF())),
        float(mix(base.blueF(), accent.blueF())));
}

QColor Accent::ink(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor backgrounds[] = { palette.color(group, QPalette::Base), palette.color(group, QPalette::Window),
        tinted(palette, strongestTint, group) };
    const auto worst = [&](const QColor& color) {
        // White on black gives (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is, so any
        // background can only lower it.
        double least = 21;
        for (const QColor& background : backgrounds)
            least = std::min(least, contrast(color, background));
        return least;
    };
    const QColor accent = fill(palette, group).toHsl();
    if (worst(accent) >= readable)
        return fill(palette, group);
    // Towards white on a dark base, towards black on a light one; the least change that reads.
    const bool dark = contrast(Qt::white, backgrounds[0]) > contrast(Qt::black, backgrounds[0]);
    // From the loop on, `far` is a lightness that reads and `near` one that does not. From 0.4 on
    // a dark base the first middle is 0.7, which replaces whichever end it agrees with.
    double near = accent.lightnessF(), far = dark ? 1.0 : 0.0;
    // Even white or black can miss the ratio on one of the backgrounds; the extreme is then
    // returned as it is.
    if (worst(withLightness(accent, far)) < readable)
        return withLightness(accent, far).toRgb();
    for (int step = 0; step < searchSteps; ++step) {
        const double middle = (near + far) / 2;
        (worst(withLightness(accent, middle)) >= readable ? far : near) = middle;
    }
    // `far` is the last lightness that passed, while the final middle may have failed.
    return withLightness(accent, far).toRgb();
}

double Accent::contrast(const QColor& one, const QColor& other)
{
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
