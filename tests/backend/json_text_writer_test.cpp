// The JSON text writer takes short cuts for stored JSON and for reals; each
// must give exactly the bytes the library's own dump() gives, since every
// client reads these answers and their bytes must not drift.
#include "backend/rest/json_text.h"
#include "printing/json_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using json = nlohmann::ordered_json;
using orvek::backend::rest::JsonTextWriter;

namespace {

// What a stored JSON column was written as before: parsed, and the text itself
// as a string when it is not JSON.
std::string storedJsonAsDumped(const std::string &text)
{
    const json parsed = orvek::json_limits::parse(text);
    const json value = parsed.is_discarded() ? json(text) : parsed;
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string storedJsonAsWritten(const std::string &text)
{
    QByteArray out;
    JsonTextWriter(out).storedJson(text);
    return out.toStdString();
}

struct StoredCase
{
    std::string text;
    bool copiedAsItIs;
};

TEST(JsonTextWriter, StoredJsonKeepsTheBytesDumpGives)
{
    const std::string deepest = std::string(size_t(orvek::json_limits::kMaxDepth), '[')
                                + std::string(size_t(orvek::json_limits::kMaxDepth), ']');
    const std::vector<StoredCase> cases = {
        {R"({"unit":"qty"})", true},
        {"{}", true},
        {"[]", true},
        {R"([[],{},[{}]])", true},
        {R"({"a":{"b":[1,-2,0,null,true,false,"x"]},"c":""})", true},
        {"\"\xc3\xa9 \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xf0\x9f\x98\x80 \x7f\"", true},
        {"123456789012345678", true},
        {"-123456789012345678", true},
        {deepest, true},
        // Written back in another form, or not JSON at all.
        {R"({"a":{"k":1},"b":{"k":2},"k":{"k":{"k":3}}})", true},
        {R"({"a":1,"a":2})", false},
        {R"({"a":1.0})", false},
        {"1.5", false},
        {"1e5", false},
        {"-0", false},
        {"01", false},
        {"1234567890123456789", false},
        {"99999999999999999999", false},
        {"-", false},
        {R"( {"a":1})", false},
        {R"({"a" :1})", false},
        {R"([1, 2])", false},
        {R"("\u00e9")", false},
        {R"("a\/b")", false},
        {R"("quote \" inside")", false},
        {"\"bad \xff byte\"", false},
        {"\"\xed\xa0\x80 surrogate\"", false},
        {"\"tab\t\"", false},
        {"not json", false},
        {"", false},
        {R"({"a":1}x)", false},
        {"[1,]", false},
        {R"({"a":})", false},
        {R"({"a"})", false},
        {"[", false},
        {"\"unterminated", false},
        {"nul", false},
        {"truex", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orvek::backend::rest::isCanonicalJsonText(c.text), c.copiedAsItIs);
        EXPECT_EQ(storedJsonAsWritten(c.text), storedJsonAsDumped(c.text));
    }
    // Nested past the limit it is refused as before, not copied.
    const std::string tooDeep = "[" + deepest + "]";
    EXPECT_FALSE(orvek::backend::rest::isCanonicalJsonText(tooDeep));
    EXPECT_THROW(storedJsonAsWritten(tooDeep), orvek::json_limits::TooDeep);
}

// Plain text is skipped a word at a time: a byte that needs escaping or a
// look at its UTF-8 is found at every place in and around a word.
TEST(JsonTextWriter, StringsAreEscapedWhereverTheByteFalls)
{
    const std::vector<std::string> awkwardBytes = {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", " ", "~",
                                               "\xc3\xa9", "\xf0\x9f\x98\x80", "\xff", "\xc3"};
    for (const auto &awkward : awkwardBytes) {
        for (size_t at = 0; at <= 20; ++at) {
            std::string text(20, 'a');
            text.insert(at, awkward);
            SCOPED_TRACE(::testing::Message() << json(text).dump(-1, ' ', true, json::error_handler_t::replace) << " at " << at);
            QByteArray out;
            JsonTextWriter(out).string(text);
            EXPECT_EQ(out.toStdString(), json(text).dump(-1, ' ', false, json::error_handler_t::replace));
        }
    }
}

TEST(JsonTextWriter, RealsAreWrittenAsDumpWritesThem)
{
    const double values[] = {0.0,
                             -0.0,
                             1.5,
                             2.0,
                             10.25,
                             0.1,
                             0.30000000000000004,
                             1e-7,
                             1e15,
                             1e16,
                             1e21,
                             123456789.125,
                             -42.0,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        SCOPED_TRACE(value);
        QByteArray out;
        JsonTextWriter(out).real(value);
        EXPECT_EQ(out.toStdString(), json(value).dump());
    }
}

} // namespace
