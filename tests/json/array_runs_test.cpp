// A large list cut into runs read side by side: the runs hold every element once,
// and a text that is not one list, opened by "[" and closed by "]", gives no runs
// (its reader then reads it whole and says what is wrong with it).
#include "json/array_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvek;

namespace {

std::vector<std::string> runsOf(const std::string &text, std::size_t pieceBytes)
{
    std::vector<std::string> runs;
    for (const JsonArrayRun &run : jsonArrayRuns(text, pieceBytes))
        runs.push_back(std::string(run.elements) + " (" + std::to_string(run.count) + ")");
    return runs;
}

TEST(JsonArrayRuns, CutsAListBetweenItsElements)
{
    struct Case
    {
        const char *text;
        std::size_t pieceBytes;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"[]", 0, {" (1)"}},
        {R"([{"a":1},{"b":[2,"]"]}])", 0, {R"({"a":1} (1))", R"({"b":[2,"]"]} (1))"}},
        {R"( [{"a":"x,y"}, {"b":"}"}, 3] )", 0, {R"({"a":"x,y"} (1))", R"( {"b":"}"} (1))", " 3 (1)"}},
        {"[1,2,3,4]", 3, {"1,2 (2)", "3,4 (2)"}},
        {"[1,2,3,4]", 100, {"1,2,3,4 (4)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(runsOf(c.text, c.pieceBytes), c.runs);
    }
}

TEST(JsonArrayRuns, GivesNoRunsForWhatIsNotOneList)
{
    const char *texts[] = {
        "", " ", "{}", "[", "[1,2", "[1]x", "[1]]",
        // Closed with the wrong bracket, whatever stands inside.
        "[}", "[{},{}}", R"([{"id":"p1","name":"Tea"},{"id":"p2","name":"Bun"}})", "[1,[2]}", "[[1],[2]}",
    };
    for (const char *text : texts)
        for (std::size_t pieceBytes : {std::size_t(0), std::size_t(1 << 20)})
            EXPECT_TRUE(jsonArrayRuns(text, pieceBytes).empty()) << text << " in pieces of " << pieceBytes;
}

} // namespace
