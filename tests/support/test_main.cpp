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
    // Charts draw through the widget module's scene, which needs a QApplication.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("OrvekTests");
    QCoreApplication::setApplicationName("orvek-tests");
    return RUN_ALL_TESTS();
}
