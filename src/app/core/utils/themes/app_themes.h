#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

namespace orvek {

// The colours and text styles of one theme.
struct ThemeData
{
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor error;
    QColor surface;
    QColor background;
    QColor screenBackground; // also the app bar
    QColor text;
    QColor secondaryText; // labels and secondary texts
    QColor hint;          // the secondary text at 60 %
    QColor border;        // dividers, card and field borders
    QColor bottomNavigation;
    QColor listIcon;
    QString fontFamily;
    // "displayLarge" … "labelSmall" → QFont; their colours are textStyleColors.
    QVariantMap textStyles;
    QVariantMap textStyleColors;
};

// The application's two themes; each call builds the theme afresh.
struct AppThemes
{
    static constexpr auto fontFamily = "Lato";
    static ThemeData lightTheme();
    static ThemeData darkTheme();
};

} // namespace orvek
