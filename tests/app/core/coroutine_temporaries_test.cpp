// GCC 12 destroys twice a braced temporary (an aggregate such as a request's fields)
// or a lambda made inside a co_await expression: the copies of texts and pointers
// they hold are let go twice, which corrupted the heap when the store editor saved.
// Such values are made on a line of their own, before the co_await. This reads the
// sources and names every co_await whose operand still makes one.
#include "source_scan.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// The operand of each co_await that holds an opening brace, as "file:line: operand".
QStringList bracedOperands(const QString &file, const QString &code)
{
    // An awaitable's own `operator co_await` awaits nothing.
    static const QRegularExpression coAwait(QStringLiteral("(?<!operator )(?<!operator)\\bco_await\\b"));
    QStringList found;
    auto match = coAwait.globalMatch(code);
    while (match.hasNext()) {
        const auto at = match.next();
        int depth = 0;
        qsizetype k = at.capturedEnd();
        for (; k < code.size(); ++k) {
            const QChar c = code[k];
            if (c == u'(' || c == u'[' || c == u'{')
                ++depth;
            else if ((c == u')' || c == u']' || c == u'}') && --depth < 0)
                break;
            else if (c == u';' && depth == 0)
                break;
        }
        const QString operand = code.mid(at.capturedEnd(), k - at.capturedEnd());
        if (operand.contains(u'{')) {
            const auto line = code.left(at.capturedStart()).count(u'\n') + 1;
            found << QStringLiteral("%1:%2: co_await %3").arg(file).arg(line).arg(operand.simplified());
        }
    }
    return found;
}

TEST(CoroutineTemporaries, NoCoAwaitMakesABracedTemporaryOrALambda)
{
    int files = 0;
    const QStringList found = foundInSources(&bracedOperands, {"src", "backend"}, files);
    EXPECT_GT(files, 100) << "the sources were not found";
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// qCoro(sender, &Sender::signal) queues a resumption per emission on the sender, and its
// time-out resumes the caller while an emission may still be queued: a second call then
// runs on an awaiter that is gone. Signals are awaited through nextEmission instead.
QStringList signalWaitsThroughQCoro(const QString &file, const QString &code)
{
    static const QRegularExpression signalWait(
        QStringLiteral("\\bqCoro\\s*\\((?:[^(),;]|\\([^()]*\\))*,\\s*&"));
    QStringList found;
    auto match = signalWait.globalMatch(code);
    while (match.hasNext()) {
        const auto at = match.next();
        const auto line = code.left(at.capturedStart()).count(u'\n') + 1;
        found << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(at.captured().simplified());
    }
    return found;
}

TEST(SignalWaits, NoSourceAwaitsASignalThroughQCoro)
{
    int files = 0;
    const QStringList found = foundInSources(&signalWaitsThroughQCoro, {"src", "backend"}, files);
    EXPECT_GT(files, 100) << "the sources were not found";
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(SignalWaits, TheReaderTellsSignalWaitsFromOtherQCoroForms)
{
    const struct
    {
        const char *code;
        bool found;
    } cases[] = {
        {"co_await qCoro(this, &Store::opened);", true},
        {"auto w = qCoro(socket.get(), &QTcpSocket::bytesWritten, remaining(deadline));", true},
        {"co_await qCoro(reply.get()).waitForFinished();", false},
        {"auto woken = qCoro(wake).waitForTimeout();", false},
        {"co_await qCoro(gate->opener.future()).waitForFinished();", false},
        {"// co_await qCoro(this, &Store::opened);", false},
        {"co_await nextEmission(this, &Store::opened);", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(!signalWaitsThroughQCoro(QStringLiteral("x.cpp"), codeOnly(QString::fromUtf8(c.code))).isEmpty(),
                  c.found);
    }
}

// The reader itself: what it must find and what it must leave alone.
TEST(CoroutineTemporaries, TheReaderFindsBracesOnlyInCode)
{
    const struct
    {
        const char *code;
        bool found;
    } cases[] = {
        {"auto ok = co_await save(Fields{name, phone});", true},
        {"co_await retry([=] { return call(); });", true},
        {"co_await send(path, {}, body);", true},
        {"auto fields = Fields{name};\nco_await save(fields);", false},
        {"co_await confirm(QStringLiteral(\"{not code}\"), title + u'?');", false},
        {"// co_await save(Fields{name});\nco_await save(fields);", false},
        {"co_await run(R\"sql(SELECT '{' )sql\");", false},
        {"if (co_await ready()) { go(); }", false},
        {"Awaiter operator co_await() & noexcept { return Awaiter(state_.get()); }", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(!bracedOperands(QStringLiteral("x.cpp"), codeOnly(QString::fromUtf8(c.code))).isEmpty(), c.found);
    }
}

} // namespace
} // namespace orvek::test
