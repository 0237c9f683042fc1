// The nesting limit for JSON from outside: measured on the text without
// parsing it, checked on values in memory, and applied by the layout
// renderer and sanitiser before they walk a document.
#include "printing/json_limits.h"
#include "printing/layout/escpos_layout_renderer.h"
#include "printing/layout/layout_sanitizer.h"

#include <gtest/gtest.h>

using namespace orvek;
using Json = nlohmann::ordered_json;

namespace {

// Taken from the checked code, so the cases built around it follow a change of the limit.
constexpr int kLimit = json_limits::kMaxDepth;

// Depth counts the brackets around the scalar: 2 gives [[1]], and 0 gives a bare 1.
std::string nestedText(int depth, char open = '[', char close = ']')
{
    return std::string(size_t(depth), open) + "1" + std::string(size_t(depth), close);
}

std::string flatList(int length)
{
    std::string text = "[1";
    for (int i = 1; i < length; ++i)
        text += ",1";
    return text + "]";
}

// Wraps from the inside out in a loop; moving the value avoids copying the whole nest at each
// level.
Json nestedValue(int depth)
{
    Json value = 1;
    for (int i = 0; i < depth; ++i)
        value = Json::array({std::move(value)});
    return value;
}

TEST(JsonLimits, TheTextIsMeasuredWithoutParsing)
{
    // The loop includes kLimit itself, so this opens kLimit + 1 objects, one beyond the limit.
    const std::string deepObject = [] {
        std::string text;
        for (int i = 0; i <= kLimit; ++i)
            text += R"({"a":)";
        return text + "1" + std::string(size_t(kLimit) + 1, '}');
    }();
    // Only brackets outside strings count, and an escaped quote does not end a string. Surplus
    // closing brackets must not go below zero, or they would hide the depth that follows.
    const std::vector<std::tuple<const char *, std::string, bool>> cases = {
        {"a scalar", "12", false},
        {"at the limit", nestedText(kLimit), false},
        {"one beyond", nestedText(kLimit + 1), true},
        {"objects count too", deepObject, true},
        {"brackets in strings do not count", "[\"" + std::string(1000, '[') + "\"]", false},
        {"escaped quotes stay inside the string", "[\"\\\"" + std::string(1000, '{') + "\"]", false},
        {"closing first does not lower the count", std::string(1000, ']') + nestedText(kLimit + 1), true},
        {"malformed but deep", std::string(100000, '['), true},
        {"a long flat list", flatList(50000), false},
    };
    for (const auto &[name, text, tooDeep] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(json_limits::nestsTooDeep(text), tooDeep);
        if (tooDeep) {
            // Holds for the malformed cases too, so depth is judged before syntax. Shallow
            // malformed text gives a discarded value instead of throwing.
            EXPECT_THROW(json_limits::parse(text), json_limits::TooDeep);
        }
    }
    EXPECT_TRUE(json_limits::parse("{oops").is_discarded());
    // The compact dump repeats the text: kLimit opening brackets, the 1 and kLimit closing ones.
    EXPECT_EQ(json_limits::parse(nestedText(kLimit)).dump().size(), 2u * kLimit + 1);
}

TEST(JsonLimits, ValuesInMemoryAreCheckedWithoutRecursion)
{
    EXPECT_NO_THROW(json_limits::checkDepth(nestedValue(kLimit)));
    EXPECT_THROW(json_limits::checkDepth(nestedValue(kLimit + 1)), json_limits::TooDeep);
    // A thousand members, each 10 deep, are only 11 levels with the object around them: depth
    // follows the longest path, not the number of values.
    Json wide = Json::object();
    for (int i = 0; i < 1000; ++i)
        wide[std::to_string(i)] = nestedValue(10);
    EXPECT_NO_THROW(json_limits::checkDepth(wide));
}

TEST(JsonLimits, LayoutDocumentsBeyondTheLimitAreRefusedBeforeTheyAreWalked)
{
    // The document object is a level of its own, so x may hold kLimit - 1 levels and is refused at
    // kLimit. The limit applies to the data as well as to the layout.
    const Json shallow = {{"blocks", Json::array()}, {"x", nestedValue(kLimit - 1)}};
    const Json deep = {{"blocks", Json::array()}, {"x", nestedValue(kLimit)}};
    EXPECT_NO_THROW(printing::layout::renderEscPos(shallow, Json::object()));
    EXPECT_THROW(printing::layout::renderEscPos(deep, Json::object()), json_limits::TooDeep);
    EXPECT_THROW(printing::layout::renderEscPos(shallow, deep), json_limits::TooDeep);

    // Each round adds two levels, the if object and its then array, so the result is far beyond
    // the limit.
    Json block = {{"type", "text"}, {"text", "x"}};
    for (int i = 0; i < kLimit; ++i)
        block = {{"type", "if"}, {"then", Json::array({block})}};
    EXPECT_THROW(printing::layout::sanitizeBlockSchema(block), json_limits::TooDeep);
    EXPECT_THROW(printing::layout::sanitizeRowCols(Json::array({deep})), json_limits::TooDeep);
    EXPECT_TRUE(printing::layout::sanitizeBlockSchema({{"type", "if"}, {"then", Json::array({{{"type", "hr"}}})}}));
}

} // namespace
