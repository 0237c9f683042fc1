/*
 * Feeds short texts to EnvConfig::parse and checks both halves of the answer, the map of values
 * and the list of problems. A table of cases covers the line forms that are accepted and those
 * that are refused. A separate test checks that a problem opens with the number of its line.
 */
#include "core/utils/env_config.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

struct EnvCase
{
    const char *name;
    const char *text;
    QHash<QString, QString> values;
    int problems;
};

TEST(EnvConfigTest, ParsesEachLineAsKeyEqualsValue)
{
    // A refused line adds one problem and doesn't stop the parse: JUST_A_WORD followed by A=1
    // still gives A, with one problem.
    const QList<EnvCase> cases = {
        {"plain", "SUPABASE_URL=http://127.0.0.1:8080", {{"SUPABASE_URL", "http://127.0.0.1:8080"}}, 0},
        {"blanks around the sign", "  KEY =  value  ", {{"KEY", "value"}}, 0},
        {"double quotes", "KEY=\"a b\"", {{"KEY", "a b"}}, 0},
        {"single quotes", "KEY='a b'", {{"KEY", "a b"}}, 0},
        {"unbalanced quote kept", "KEY=\"a b", {{"KEY", "\"a b"}}, 0},
        {"equals sign inside the value", "TOKEN=abc==", {{"TOKEN", "abc=="}}, 0},
        {"empty value", "DOCS_URL=", {{"DOCS_URL", ""}}, 0},
        {"comments and blank lines", "# deployment\n\nA=1\n   # indented comment\nB=2", {{"A", "1"}, {"B", "2"}}, 0},
        {"Windows line endings", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}, 0},
        {"later line wins", "A=1\nA=2", {{"A", "2"}}, 0},
        {"line without a sign", "JUST_A_WORD\nA=1", {{"A", "1"}}, 1},
        {"empty key", "=value", {}, 1},
        {"key with a blank", "export A=1", {}, 1},
        {"nothing", "", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = EnvConfig::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.values, c.values);
        EXPECT_EQ(parsed.problems.size(), c.problems);
    }
}

TEST(EnvConfigTest, ProblemsNameTheirLine)
{
    const auto parsed = EnvConfig::parse(QStringLiteral("A=1\n\nbroken line\n"));
    // An ASSERT, because first() below needs a list that isn't empty.
    ASSERT_EQ(parsed.problems.size(), 1);
    EXPECT_TRUE(parsed.problems.first().startsWith(QStringLiteral("line 3"))) << qPrintable(parsed.problems.first());
}

} // namespace
