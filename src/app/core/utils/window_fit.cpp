/*
 * Computes the window's inner rectangle, without its frame, so that frame and content together sit
 * centred in the free area.
 */
#include "core/utils/window_fit.h"

#include <algorithm>

namespace orvek {

QRect fittedWindowGeometry(QSize wanted, QRect available, QMargins frame, int assumedTitleBar)
{
    if (frame.isNull())
        frame = QMargins(0, assumedTitleBar, 0, 0);
    // With 1000x700 free, 1200x800 wanted and a 40 pixel title bar, this gives 1000x660, placed 40
    // below the top.
    const int width = std::max(1, std::min(wanted.width(), available.width() - frame.left() - frame.right()));
    const int height = std::max(1, std::min(wanted.height(), available.height() - frame.top() - frame.bottom()));
    const int outerWidth = width + frame.left() + frame.right();
    const int outerHeight = height + frame.top() + frame.bottom();
    const int x = available.x() + std::max(0, (available.width() - outerWidth) / 2) + frame.left();
    const int y = available.y() + std::max(0, (available.height() - outerHeight) / 2) + frame.top();
    return QRect(x, y, width, height);
}

} // namespace orvek
