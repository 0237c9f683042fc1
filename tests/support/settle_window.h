#pragma once

// Header-only: it needs Qt Quick, which the suites that include it link.
#include <QCoreApplication>
#include <QQuickWindow>

namespace orvek::test {

// Runs what is queued (calls, model changes, deferred deletes), then draws one
// frame of the window, which lays out every item that waits for it (layouts,
// list and grid delegates), then runs what that frame queued. Nothing here waits
// on the clock: a busy machine makes it slower, never shorter.
inline void settleWindow(QQuickWindow &window)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (window.isVisible())
        window.grabWindow();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace orvek::test
