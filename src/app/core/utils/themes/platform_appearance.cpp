/*
 * Judges dark or light by the palette's window colour and announces a palette change only when it
 * flips that answer.
 */
#include "core/utils/themes/platform_appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace orvek {

PalettePlatformAppearance::PalettePlatformAppearance(QObject *parent) : PlatformAppearance(parent)
{
    // Gives the first palette change a real state to be compared with.
    lastDark_ = isDark();
    if (qApp)
        qApp->installEventFilter(this);
}

bool PalettePlatformAppearance::isDark() const
{
    // Lightness runs from 0 to 255, so this splits it in half: a window of #121212 has 18 and
    // counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool PalettePlatformAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = isDark();
        if (dark != lastDark_) {
            lastDark_ = dark;
            emit changed();
        }
    }
    return PlatformAppearance::eventFilter(watched, event);
}

} // namespace orvek
