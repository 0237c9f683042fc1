#pragma once

#include <QStringList>

namespace orvek {

// Registers the bundled fonts and makes them the application's font, with the
// script fonts as fallbacks; returns the families that were registered.
QStringList registerAppFonts();
// Registers the bundled font files once per run (later calls do nothing); returns
// the families they hold.
QStringList registerBundledFonts();
// The bytes of a bundled font file, read in place where the resource allows it.
QByteArray bundledFontBytes(const QString &path);

inline constexpr auto monospaceFontFamily = "Noto Sans Mono";

} // namespace orvek
