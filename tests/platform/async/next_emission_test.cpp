/*
 * Checks how a coroutine that waits for one emission of a Qt signal is resumed: by the emission,
 * by the end of the sender or by a time-out. The signals differ in their arguments, so small
 * coroutines turn whatever they receive into text and count their resumptions in an integer owned
 * by the test. A table pairs such a coroutine with a lambda that emits, and the tests that loop
 * over it cover a new kind of signal once it has a row. Order matters in each test: the wait
 * starts first, then the signal, deletion or time-out happens, and only then does the event loop
 * run.
 */
#include "platform/async/next_emission.h"

#include "support/await_task.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace orvek;
using namespace std::chrono_literals;

namespace {

// Q_OBJECT in a source file needs the generated code included at the end of that same file;
// without it the signals below have no definitions.
class Announcer : public QObject
{
    Q_OBJECT
signals:
    // The argument count decides what a wait hands back: nothing at all, the bare value, or a
    // tuple.
    void nothing();
    void one(int value);
    void several(int value, const QString &text);
};

// What a wait received, as text, so that every shape of signal fits one table.
QString describedEmission(const std::tuple<int, QString> &received)
{
    // (1, "text 1") becomes "1 text 1". A default tuple becomes "0 ", trailing space included,
    // which is what the untimed wait gives when its sender is gone.
    return QString::number(std::get<0>(received)) + u' ' + std::get<1>(received);
}

// The branches must be chosen at compile time: QString::number would not compile for a tuple, nor
// std::get for an int.
template<typename Value>
QString describedTimedEmission(const std::optional<Value> &received)
{
    // An empty optional means that the wait ended without an emission, so this has to come before
    // anything reads the value.
    if (!received)
        return QStringLiteral("nothing");
    // An empty tuple has no value to show; that the optional is filled is the whole message, told
    // with the same word as in waitForNothing.
    if constexpr (std::is_same_v<Value, std::tuple<>>)
        return QStringLiteral("emitted");
    else if constexpr (std::is_same_v<Value, int>)
        return QString::number(*received);
    else if constexpr (std::is_same_v<Value, QString>)
        return *received;
    else
        return describedEmission(*received);
}

// A QCoro task runs up to its first suspension as soon as it is called, so the wait is in place
// when the call returns. The counter is held by reference and has to outlive the task.
QCoro::Task<QString> waitForNothing(Announcer *sender, int &resumed)
{
    co_await nextEmission(sender, &Announcer::nothing);
    // Counted straight after the await, so a wait resumed twice would show as 2 in the test.
    ++resumed;
    co_return QStringLiteral("emitted");
}

QCoro::Task<QString> waitForOne(Announcer *sender, int &resumed)
{
    const int value = co_await nextEmission(sender, &Announcer::one);
    ++resumed;
    co_return QString::number(value);
}

QCoro::Task<QString> waitForSeveral(Announcer *sender, int &resumed)
{
    // The wait is kept in a variable and awaited from there, while waitForOne awaits the
    // temporary; both uses have to compile and work.
    auto waiting = nextEmission(sender, &Announcer::several);
    const std::tuple<int, QString> received = co_await waiting;
    ++resumed;
    co_return describedEmission(received);
}

// A Qt signal whose last parameter only proves who emitted it.
QCoro::Task<QString> waitForPrivateSignal(Announcer *sender, int &resumed)
{
    // The signal belongs to QObject, so the sender is passed as one. Only the name comes back: the
    // private last parameter is left out of the result.
    const QString name = co_await nextEmission(static_cast<QObject *>(sender), &QObject::objectNameChanged);
    ++resumed;
    co_return name;
}

// The type of the signal decides the type inside the optional, so one template serves the signals
// of Announcer and leaves the formatting to describedTimedEmission.
template<typename Signal>
QCoro::Task<QString> waitTimed(Announcer *sender, Signal signal, std::chrono::milliseconds timeout, int &resumed)
{
    auto waiting = nextEmission(sender, signal, timeout);
    const auto received = co_await waiting;
    ++resumed;
    co_return describedTimedEmission(received);
}

QCoro::Task<QString> waitTimedForPrivateSignal(Announcer *sender, std::chrono::milliseconds timeout, int &resumed)
{
    auto waiting = nextEmission(static_cast<QObject *>(sender), &QObject::objectNameChanged, timeout);
    // The type is spelled out so that the test stops compiling if the private parameter ever
    // becomes part of the result.
    const std::optional<QString> received = co_await waiting;
    ++resumed;
    co_return describedTimedEmission(received);
}

using StartWait = std::function<QCoro::Task<QString>(Announcer *, std::chrono::milliseconds, int &)>;
using Emit = std::function<void(Announcer &, int)>;

// The name is more than a label: the time-out test picks its rows by the ending "timed", so a
// timed row must keep that ending and an untimed one must not have it.
struct SignalShape
{
    const char *name;
    StartWait wait;
    Emit emitOne; // the n-th emission
    QString first; // what the wait gives for the first emission
    QString gone; // what it gives when the sender went away
};

const std::vector<SignalShape> &signalShapes()
{
    // Untimed waits have no way to say "nothing came", so their last column is a default value:
    // "0" for the int, "0 " for the tuple, an empty name for the private signal. Timed waits give
    // an empty optional instead, shown as "nothing".
    static const std::vector<SignalShape> shapes = {
        {"no arguments", [](Announcer *s, std::chrono::milliseconds, int &r) { return waitForNothing(s, r); },
         [](Announcer &s, int) { emit s.nothing(); }, QStringLiteral("emitted"), QStringLiteral("emitted")},
        {"one argument", [](Announcer *s, std::chrono::milliseconds, int &r) { return waitForOne(s, r); },
         [](Announcer &s, int n) { emit s.one(n); }, QStringLiteral("1"), QStringLiteral("0")},
        {"several arguments", [](Announcer *s, std::chrono::milliseconds, int &r) { return waitForSeveral(s, r); },
         [](Announcer &s, int n) { emit s.several(n, QStringLiteral("text %1").arg(n)); },
         QStringLiteral("1 text 1"), QStringLiteral("0 ")},
        {"a private signal", [](Announcer *s, std::chrono::milliseconds, int &r) { return waitForPrivateSignal(s, r); },
         [](Announcer &s, int n) { s.setObjectName(QStringLiteral("name %1").arg(n)); }, QStringLiteral("name 1"),
         QString()},
        {"no arguments, timed",
         [](Announcer *s, std::chrono::milliseconds t, int &r) { return waitTimed(s, &Announcer::nothing, t, r); },
         [](Announcer &s, int) { emit s.nothing(); }, QStringLiteral("emitted"), QStringLiteral("nothing")},
        {"one argument, timed",
         [](Announcer *s, std::chrono::milliseconds t, int &r) { return waitTimed(s, &Announcer::one, t, r); },
         [](Announcer &s, int n) { emit s.one(n); }, QStringLiteral("1"), QStringLiteral("nothing")},
        {"several arguments, timed",
         [](Announcer *s, std::chrono::milliseconds t, int &r) { return waitTimed(s, &Announcer::several, t, r); },
         [](Announcer &s, int n) { emit s.several(n, QStringLiteral("text %1").arg(n)); },
         QStringLiteral("1 text 1"), QStringLiteral("nothing")},
        {"a private signal, timed",
         [](Announcer *s, std::chrono::milliseconds t, int &r) { return waitTimedForPrivateSignal(s, t, r); },
         [](Announcer &s, int n) { s.setObjectName(QStringLiteral("name %1").arg(n)); }, QStringLiteral("name 1"),
         QStringLiteral("nothing")},
    };
    return shapes;
}

// Long enough never to end a wait that an emission ends.
constexpr std::chrono::milliseconds kNeverReached = 1h;

} // namespace

TEST(NextEmission, TwoEmissionsInOneTurnResumeTheCallerOnceWithTheFirstArguments)
{
    for (const SignalShape &shape : signalShapes()) {
        SCOPED_TRACE(shape.name);
        Announcer sender;
        int resumed = 0;
        QCoro::Task<QString> waiting = shape.wait(&sender, kNeverReached, resumed);
        shape.emitOne(sender, 1);
        // The number also makes the object names differ; setObjectName emits only when the name
        // changes.
        shape.emitOne(sender, 2);
        EXPECT_EQ(resumed, 0) << "the caller goes on from the event loop, not inside the emission";
        EXPECT_EQ(test::awaitTask(std::move(waiting)), shape.first);
        // What the second emission could have queued must not reach the finished wait.
        QCoreApplication::processEvents();
        // A connection left behind by the finished wait would be triggered here and could raise
        // the counter to 2.
        shape.emitOne(sender, 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(resumed, 1);
    }
}

TEST(NextEmission, ASenderGoneResumesTheCaller)
{
    for (const SignalShape &shape : signalShapes()) {
        SCOPED_TRACE(shape.name);
        auto *sender = new Announcer;
        int resumed = 0;
        QCoro::Task<QString> waiting = shape.wait(sender, kNeverReached, resumed);
        // No event loop has run since the wait began, so the deletion itself is what must end it.
        delete sender;
        EXPECT_EQ(test::awaitTask(std::move(waiting)), shape.gone);
        EXPECT_EQ(resumed, 1);
    }
}

// An emission of the action itself, between making the wait and awaiting it, ends the
// wait; so does an emission of the turn the wait was made in.
QCoro::Task<QString> waitMadeBeforeTheAction(Announcer *sender, std::function<void()> action, bool timed)
{
    // The timed and untimed calls return different types, so each branch needs its own variable.
    if (timed) {
        // Listening starts here and not at co_await; otherwise the emission made by the action
        // would be lost, as nobody awaits it yet.
        auto waiting = nextEmission(sender, &Announcer::several, kNeverReached);
        action();
        const auto received = co_await waiting;
        co_return describedTimedEmission(received);
    }
    auto waiting = nextEmission(sender, &Announcer::several);
    action();
    const std::tuple<int, QString> received = co_await waiting;
    co_return describedEmission(received);
}

// The action emits 4 and then 5 before the caller awaits, and the expected text is "4 action": the
// wait keeps the first emission and ignores the second.
TEST(NextEmission, AWaitMadeBeforeTheActionTakesTheActionsEmission)
{
    const struct
    {
        const char *name;
        bool timed;
        bool senderGone;
        QString expected;
    } cases[] = {
        {"emitted", false, false, QStringLiteral("4 action")},
        {"emitted, timed", true, false, QStringLiteral("4 action")},
        {"sender gone", false, true, QStringLiteral("0 ")},
        {"sender gone, timed", true, true, QStringLiteral("nothing")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *sender = new Announcer;
        const auto action = [sender, gone = c.senderGone] {
            if (gone) {
                delete sender;
                return;
            }
            emit sender->several(4, QStringLiteral("action"));
            emit sender->several(5, QStringLiteral("later"));
        };
        QCoro::Task<QString> waiting = waitMadeBeforeTheAction(sender, action, c.timed);
        // The coroutine found its result at co_await and ran to its end inside the call above,
        // before any event loop turned.
        EXPECT_TRUE(waiting.isReady()) << "the emission was there before the caller waited: no turn to wait for";
        EXPECT_EQ(test::awaitTask(std::move(waiting)), c.expected);
        // In the other cases the action has already deleted the sender, and a second delete would
        // be undefined behaviour.
        if (!c.senderGone)
            delete sender;
    }
}

TEST(NextEmission, TheTimeOutGivesNothingAndLaterEmissionsFindNoWait)
{
    for (const SignalShape &shape : signalShapes()) {
        // Untimed rows ignore the duration they are given and would wait here without end.
        if (!QString::fromLatin1(shape.name).endsWith(QLatin1String("timed")))
            continue;
        SCOPED_TRACE(shape.name);
        Announcer sender;
        int resumed = 0;
        QCoro::Task<QString> waiting = shape.wait(&sender, 0ms, resumed);
        // Even a time-out of zero is delivered by the event loop, which has not run yet.
        EXPECT_EQ(resumed, 0);
        EXPECT_EQ(test::awaitTask(std::move(waiting)), QStringLiteral("nothing"));
        // The wait is over but its sender lives on, so these emissions would reveal a connection
        // that outlasted the time-out.
        shape.emitOne(sender, 1);
        shape.emitOne(sender, 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(resumed, 1);
    }
}

TEST(NextEmission, AnEmissionBeforeTheTimeOutStopsIt)
{
    Announcer sender;
    int resumed = 0;
    QCoro::Task<QString> waiting = waitTimed(&sender, &Announcer::one, 0ms, resumed);
    // The zero time-out is due in the same turn as the queued resumption.
    emit sender.one(9);
    EXPECT_EQ(test::awaitTask(std::move(waiting)), QStringLiteral("9"));
    // Gives a timer that is still running the chance to fire; a second resumption would make the
    // counter 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(resumed, 1);
}

#include "next_emission_test.moc"
