#include "backend/auth/pin_hash.h"

#include <QApplication>
#include <QLoggingCategory>
#include <gtest/gtest.h>

// Every suite runs inside a real Qt application object, so sockets, timers and
// QML work exactly as in the app. The offscreen platform keeps it headless.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    ::testing::InitGoogleTest(&argc, argv);
    // PINs are hashed at the cheapest cost Argon2id allows, whichever suite runs
    // first: a data directory keeps the cost its PIN keys were made at from its
    // first start. The shop's cost is what the benchmarks measure.
    orvek::backend::auth::setPinHashCost(orvek::backend::auth::PinHashCost::minimal());
    // Charts draw through the widget module's scene, which needs a QApplication.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("OrvekTests");
    QCoreApplication::setApplicationName("orvek-tests");
    return RUN_ALL_TESTS();
}
