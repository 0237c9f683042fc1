#pragma once

// How far a colour stands apart from what it is drawn on, as a contrast ratio (1
// for the same colour, 21 for black on white).

#include <QColor>
#include <QtMath>

#include <algorithm>

namespace orvek::test {

inline double themeContrastLuminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// A translucent colour as it shows over an opaque one.
inline QColor themeContrastOver(const QColor &top, const QColor &under)
{
    const double alpha = top.alphaF();
    return QColor::fromRgbF(top.redF() * alpha + under.redF() * (1 - alpha),
                            top.greenF() * alpha + under.greenF() * (1 - alpha),
                            top.blueF() * alpha + under.blueF() * (1 - alpha));
}

// A translucent foreground counts as blended onto its backdrop.
inline double themeContrastRatio(QColor foreground, const QColor &backdrop)
{
    foreground = themeContrastOver(foreground, backdrop);
    const double a = themeContrastLuminance(foreground);
    const double b = themeContrastLuminance(backdrop);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace orvek::test
