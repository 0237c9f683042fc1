#pragma once

#include "support/qml_problem_log.h"

#include <QQmlApplicationEngine>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {

// The application's window with its route shell, offscreen, with every QML warning
// and error collected. Routes are the application's own table.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets queued navigation, view creation and hooks run.
    void settle(int milliseconds = 50);
    // Waits (event loop running) until the condition holds or the wait gives up.
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

    QObject *currentView() const;
    QObject *findInView(const char *objectName) const;

    QStringList qmlWarnings() const;

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<QmlProblemLog> qmlLog;
};

} // namespace orvek::test
