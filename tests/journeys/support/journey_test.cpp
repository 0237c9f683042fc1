#include "journeys/support/journey_test.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace orvek::journey {

std::string windowVariantName(const ::testing::TestParamInfo<WindowVariant> &info)
{
    return info.param.name;
}

void JourneyTest::SetUp()
{
    QString noInput;
    ASSERT_TRUE(screen.openInput(noInput)) << qPrintable(noInput);
    app.emplace(GetParam(), sharedBackend);
    ASSERT_TRUE(app->start()) << qPrintable(app->error());
    screen.setWindow(app->window());
    if (sharedBackend && !sharedBackend->certificateFingerprint.isEmpty())
        trustSharedBackend(sharedBackend->certificateFingerprint);
}

void JourneyTest::trustSharedBackend(const QString &fingerprint)
{
    screen.waitForText(tr("backend_certificate_first_title"));
    screen.waitUntil([this] { return screen.shows("trustBackendButton") && screen.standsStill(); },
                     "the certificate sheet open");
    // What the owner reads: the pairs the server printed (lines break only at invisible marks).
    QString shown = screen.control("presentedFingerprint")->property("shownText").toString();
    if (shown.remove(QChar(0x200B)) != fingerprint)
        throw StepFailed(("the sheet shows the fingerprint " + shown + ", the server printed " + fingerprint).toStdString());
    shoot(QStringLiteral("backend-certificate"));
    screen.click("trustBackendButton");
    screen.waitUntil([this] { return !screen.shows("backendCertificateSheet"); }, "the backend's certificate trusted");
}

void JourneyTest::restartApp()
{
    // The window goes with the application: the screen lets go of it first.
    screen.setWindow(nullptr);
    if (!app->restart())
        throw StepFailed(("the application did not start again: " + app->error()).toStdString());
    screen.setWindow(app->window());
}

void JourneyTest::TearDown()
{
    if (!app)
        return;
    if (HasFailure() && app->window()) {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString shot = screen.saveScreenshot(QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name()));
        ADD_FAILURE() << "route " << qPrintable(screen.route()) << ", the window (" << qPrintable(shot)
                      << ") shows:\n  " << qPrintable(screen.shownTexts().join(QStringLiteral("\n  ")));
    }
    // A row that spreads its items where one of them asked for the room (the trap of
    // nested layouts), or a text drawn over its neighbours, seen on a real page.
    for (const QString &fault : screen.layoutFaults())
        ADD_FAILURE() << "laid out wrong: " << qPrintable(fault);
    const QStringList problems = app->qmlProblems();
    // Script errors in a view are faults a user meets as a dead button or a blank field.
    for (const QString &problem : problems)
        if (problem.contains(QLatin1String("TypeError")) || problem.contains(QLatin1String("ReferenceError")))
            ADD_FAILURE() << "QML: " << qPrintable(problem);
    app.reset();
}

} // namespace orvek::journey
