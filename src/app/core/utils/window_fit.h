#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace orvek {

// Where the first window goes: the size it asks for, made smaller where the
// screen's free area (without task bars) cannot hold it together with the window's
// frame, and centred in that area. A frame not known yet (the window is not mapped)
// counts as a title bar of `assumedTitleBar` pixels.
QRect fittedWindowGeometry(QSize wanted, QRect available, QMargins frame, int assumedTitleBar = 40);

} // namespace orvek
