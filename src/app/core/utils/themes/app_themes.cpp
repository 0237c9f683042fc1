/*
 * Builds the light and the dark theme in one function, so both fill the same fields and share the
 * same fonts. build() first picks the colours by its flag, then walks the text style table to make
 * a font and a colour for each style name. The order matters: the hint is made from secondaryText,
 * and the style colours from text and secondaryText, so those must be set earlier.
 */
#include "core/utils/themes/app_themes.h"

namespace orvek {

namespace {

// fromRgba() reads 0xAARRGGBB: the leading FF is full opacity, followed by red 00, green B7 and
// blue 99.
const QColor brand = QColor::fromRgba(0xFF00B799);
const QColor errorRed = QColor::fromRgba(0xFFD32F2F);

// Takes the colour by value, so the one passed in keeps its own opacity.
QColor withOpacity(QColor color, float opacity)
{
    color.setAlphaF(opacity);
    return color;
}

struct TextStyle
{
    const char *name;
    // In pixels, not points, as it goes to setPixelSize().
    int size;
    int weight;
    // A role rather than a colour, so one constant table serves both themes; build() resolves it.
    enum Tone { Main, Secondary, White } tone;
};

constexpr TextStyle textStyleTable[] = {
    {"displayLarge", 96, 300, TextStyle::Main},
    {"displayMedium", 60, 300, TextStyle::Main},
    {"displaySmall", 48, 400, TextStyle::Main},
    {"headlineMedium", 34, 400, TextStyle::Main},
    {"headlineSmall", 24, 400, TextStyle::Main},
    {"titleLarge", 20, 500, TextStyle::Main},
    {"titleMedium", 16, 400, TextStyle::Main},
    {"titleSmall", 14, 500, TextStyle::Secondary},
    {"bodyLarge", 16, 400, TextStyle::Main},
    {"bodyMedium", 14, 400, TextStyle::Main},
    {"bodySmall", 12, 400, TextStyle::Secondary},
    {"labelLarge", 14, 500, TextStyle::White},
    {"labelSmall", 10, 400, TextStyle::Secondary},
};

ThemeData build(bool dark)
{
    ThemeData theme;
    theme.dark = dark;
    theme.primary = brand;
    theme.onPrimary = dark ? QColor(Qt::black) : QColor(Qt::white);
    theme.secondary = withOpacity(brand, 0.8F);
    theme.error = errorRed;
    theme.surface = dark ? QColor::fromRgba(0xFF1E1E1E) : QColor(Qt::white);
    theme.background = dark ? QColor::fromRgba(0xFF121212) : QColor(Qt::white);
    theme.screenBackground = dark ? QColor::fromRgba(0xFF121212) : QColor::fromRgba(0xFFF1F5F9);
    theme.text = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF1F1F1F);
    theme.secondaryText = dark ? QColor::fromRgba(0xFFB3B3B3) : QColor::fromRgba(0xFF6C6C6C);
    theme.hint = withOpacity(theme.secondaryText, 0.6F);
    theme.border = dark ? QColor::fromRgba(0xFF333333) : QColor::fromRgba(0xFFE0E0E0);
    theme.bottomNavigation = dark ? QColor::fromRgba(0xFF1E1E1E) : QColor::fromRgba(0xFFE0E0E0);
    theme.listIcon = dark ? QColor(Qt::white) : brand;
    theme.fontFamily = QString::fromLatin1(AppThemes::fontFamily);
    for (const auto &style : textStyleTable) {
        QFont font(theme.fontFamily);
        font.setPixelSize(style.size);
        // Qt 6 weights use the OpenType scale, so 300, 400 and 500 are Light, Normal and Medium.
        font.setWeight(static_cast<QFont::Weight>(style.weight));
        const QString name = QString::fromLatin1(style.name);
        theme.textStyles.insert(name, font);
        // Stored under the same name as the font, so one name finds both. White stays white in
        // either theme.
        theme.textStyleColors.insert(name,
            style.tone == TextStyle::Main            ? theme.text
                : style.tone == TextStyle::Secondary ? theme.secondaryText
                                                     : QColor(Qt::white));
    }
    return theme;
}

} // namespace

ThemeData AppThemes::lightTheme()
{
    return build(false);
}

ThemeData AppThemes::darkTheme()
{
    return build(true);
}

} // namespace orvek
