#pragma once

#include "support/qml_problem_log.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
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

    // Runs what is queued (hooks, calls made later), waits until the route stack has
    // finished its transition, then draws one frame of the window. Nothing in it
    // waits on the clock: a busy machine makes it slower, never shorter.
    void settle();
    // Waits (event loop running) until the condition holds or the wait gives up.
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

    QQuickWindow *window() const;
    QObject *routeStack() const;
    QObject *currentView() const;
    QObject *findInView(const char *objectName) const;

    QStringList qmlWarnings() const;

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<QmlProblemLog> qmlLog;
};

} // namespace orvek::test
