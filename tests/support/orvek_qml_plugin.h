#pragma once

// The app's QML module is linked in statically, so a test that loads its types imports it.
// It does so through this header: a unity batch that holds several such tests imports it once.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvekPlugin)
