#include "core/next_emission.h"

#include "support/await_task.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace orvek;

namespace {

QCoro::Task<> noteEachWait(QTimer *sender, int &resumed)
{
    co_await nextEmission(sender, &QTimer::objectNameChanged);
    ++resumed;
}

// The emissions of one turn of the event loop, before the waiting caller has run.
void emitTwice(QTimer &sender)
{
    sender.setObjectName(QStringLiteral("first"));
    sender.setObjectName(QStringLiteral("second"));
}

} // namespace

TEST(NextEmission, ASignalEmittedTwiceBeforeTheCallerRunsResumesItOnce)
{
    QTimer sender;
    int resumed = 0;
    QCoro::Task<> waiting = noteEachWait(&sender, resumed);
    emitTwice(sender);
    EXPECT_EQ(resumed, 0) << "the caller goes on from the event loop, not inside the emission";
    test::awaitTask(std::move(waiting));
    EXPECT_EQ(resumed, 1);
    // What the second emission could have queued must not reach the finished wait.
    QCoreApplication::processEvents();
    emitTwice(sender);
    QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
}

TEST(NextEmission, ASenderGoneResumesTheCaller)
{
    auto *sender = new QTimer;
    int resumed = 0;
    QCoro::Task<> waiting = noteEachWait(sender, resumed);
    delete sender;
    test::awaitTask(std::move(waiting));
    EXPECT_EQ(resumed, 1);
}
