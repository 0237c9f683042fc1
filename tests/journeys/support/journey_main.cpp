// The journeys' own main: a real window on the xcb platform of an X server of their own,
// and a home of their own (data, settings, the secure store), as on a shop's fresh desktop.
#include "app_startup.h"
#include "journeys/support/xvfb_display.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // ORVEK_JOURNEY_DISPLAY=:0 watches a journey on a display of your own.
    orvek::journey::XvfbDisplay xvfb;
    QByteArray display = qgetenv("ORVEK_JOURNEY_DISPLAY");
    if (display.isEmpty()) {
        QString error;
        display = xvfb.start(error).toLocal8Bit();
        if (display.isEmpty()) {
            std::fprintf(stderr, "The journeys need an X server: %s\n", qPrintable(error));
            return 1;
        }
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_CONTROLS_STYLE");

    QTemporaryDir ownHome;
    if (!ownHome.isValid())
        return 1;
    // Another terminal that is to be started again after it was killed keeps the home its first terminal made.
    const QString keptHome = qEnvironmentVariable("ORVEK_JOURNEY_HOME");
    const QString homePath = keptHome.isEmpty() ? ownHome.path() : keptHome;
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = homePath + QLatin1Char('/') + QString::fromLatin1(folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(folder, path.toLocal8Bit());
    }
    qputenv("HOME", homePath.toLocal8Bit());
    // A shop's till keeps the shop's local time, and the journeys' shops sign up in
    // India: on the machine's own zone "today" on the till and in the store's reports
    // are different days for part of every day.
    qputenv("TZ", "Asia/Kolkata");
    tzset();

    QApplication app(argc, argv);
    orvek::prepareApplication();
    return RUN_ALL_TESTS();
}
