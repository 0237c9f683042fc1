// The quick scanner against nlohmann's parser: whatever it takes, it hands over
// as the same events with the same values; whatever it declines is left to
// nlohmann. The backend's own forms must be taken, or large answers quietly go
// back to the slow read.
#include "json/quick_scan.h"
#include "json/ordered_json.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvek;

namespace {

// Every event as a line of text: numbers keep their kind and their exact value.
class EventLog
{
public:
    using string_t = Json::string_t;

    bool null() { return add("null"); }
    bool boolean(bool value) { return add(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return add("int " + std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add("uint " + std::to_string(value)); }
    bool number_float(Json::number_float_t value, const string_t &)
    {
        char bits[32];
        std::snprintf(bits, sizeof bits, "%a", value);
        return add(std::string("float ") + bits);
    }
    bool string(string_t &value) { return add("string " + value); }
    bool binary(Json::binary_t &) { return add("binary"); }
    bool start_object(std::size_t) { return add("{"); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    bool key(string_t &name) { return add("key " + name); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

    std::vector<std::string> events;

private:
    bool add(std::string event)
    {
        events.push_back(std::move(event));
        return true;
    }
};

struct Outcome
{
    bool taken = false;
    std::vector<std::string> events;
};

Outcome quick(const std::string &text)
{
    EventLog log;
    Outcome outcome;
    outcome.taken = json_quick::scanDocument(text, log);
    outcome.events = std::move(log.events);
    return outcome;
}

Outcome full(const std::string &text)
{
    EventLog log;
    Outcome outcome;
    outcome.taken = Json::sax_parse(text, &log);
    outcome.events = std::move(log.events);
    return outcome;
}

// What the quick scanner takes, nlohmann takes the same way.
void expectNoDifferentReading(const std::string &text)
{
    const Outcome q = quick(text);
    if (!q.taken)
        return;
    const Outcome f = full(text);
    ASSERT_TRUE(f.taken) << "taken only by the quick scanner: " << text;
    ASSERT_EQ(q.events, f.events) << text;
}

TEST(QuickJsonScan, TakesTheBackendsFormsAsNlohmannReadsThem)
{
    const char *texts[] = {
        R"([{"id":"00000000-0000-4000-8000-000000000001","store_id":"s","name":"Product 1","price":10.25,)"
        R"("tax":null,"active":true,"send_to_kitchen":false,"metadata":{"unit":"qty"},)"
        R"("created_at":"2024-05-01T10:00:00.000+00:00","product_prices":[{"count":0}],)"
        R"("product_printer_numbers":[{"printer_no":1}]}])",
        "[]", "{}", " \t\r\n[ ] \n", "[[], {}, [[]], {\"a\": {}}]", "0", "-0", "5", "\"\"", "true", "false", "null",
        // Numbers of every kind, and at the edges of the whole ones' ranges.
        "[0, -1, 1.5, -2.25e3, 1E2, 1e-2, 0.1, 123456789012345678, 18446744073709551615, -9223372036854775808]",
        "[18446744073709551616, -9223372036854775809, 1e308, 2.2250738585072014e-308, 0.30000000000000004]",
        // Text in other scripts, and every escape.
        R"(["شاي بالنعناع", "चाय", "茶", "☕🍵", "a\"b\\c\/d\b\f\n\r\t", "\u0000\u00e9\u20AC\ud83c\udf75"])",
        // Keys repeated, empty, escaped.
        R"({"a": 1, "a": 2, "": 3, "\"k\"": 4})",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const Outcome q = quick(text);
        const Outcome f = full(text);
        ASSERT_TRUE(f.taken);
        EXPECT_TRUE(q.taken);
        EXPECT_EQ(q.events, f.events);
    }
}

TEST(QuickJsonScan, DeclinesWhatIsNotJson)
{
    const char *texts[] = {
        "", " ", "[", "]", "[1,]", "[,1]", "[1 2]", "{\"a\"}", "{\"a\" 1}", "{\"a\":}", "{1: 2}", "{\"a\": 1,}",
        "[01]", "[-]", "[1.]", "[.5]", "[1e]", "[1e+]", "[+1]", "[1e999]", "[-1e999]", "tru", "nul", "[True]",
        "\"open", "\"a\\x\"", "\"\\u12\"", "\"\\ud83c\"", "\"\\udf75\"", "\"\\ud83c\\u0041\"", "\"tab\there\"",
        "\"\xff\"", "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xe2\x82\"",
        // "\U" is no escape of JSON's; a four-byte sequence of a character that fits in
        // fewer bytes is no UTF-8.
        "\"\\U0041\"", "\"\\U00e9\"", "\"\xf0\x80\x80\x80\"", "\"\xf0\x8f\xbf\xbf\"", "\"\xf0\x80\x80\xaf\"",
        "[1] 2", "[1]]", "{}}", "\xef\xbb\xbf[]",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(quick(text).taken);
    }
}

TEST(QuickJsonScan, ArrayElementsReadAsTheBracketedText)
{
    for (const char *elements : {R"({"a": 1}, {"b": [2, {"c": "]"}]})", "1", " 1 , 2 ", "", " "}) {
        SCOPED_TRACE(elements);
        EventLog log;
        ASSERT_TRUE(json_quick::scanArrayElements(elements, log));
        EXPECT_EQ(log.events, full(std::string("[") + elements + "]").events);
    }
    for (const char *elements : {"1,", ",1", "1 2", "1]", "]", "{"}) {
        EventLog log;
        EXPECT_FALSE(json_quick::scanArrayElements(elements, log)) << elements;
    }
}

// Texts a byte or a cut away from valid JSON, where a scanner's mistakes live.
TEST(QuickJsonScan, NoTextNearValidJsonReadsDifferently)
{
    const std::string seeds[] = {
        R"([{"id":"a\"b","n":-12.5e-3,"u":18446744073709551615,"t":[true,false,null],"e":"\u00e9\ud83c\udf75"}])",
        R"({"name":"شاي","k":{"":[1,2,{"x":"\\"}]},"q":0.1})",
    };
    const char alphabet[] = "{}[]:,\"\\/-+.0123456789eEtrufalsn \t\n\x80\xbf\xc3\xe0\xed\xf0\xf4\xff";
    std::mt19937 random(20261218);
    for (const std::string &seed : seeds) {
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            expectNoDifferentReading(seed.substr(0, cut));
        for (int i = 0; i < 20000; ++i) {
            std::string text = seed;
            const int changes = 1 + int(random() % 3);
            for (int c = 0; c < changes; ++c) {
                const std::size_t at = random() % text.size();
                const char byte = alphabet[random() % (sizeof alphabet - 1)];
                switch (random() % 3) {
                case 0: text[at] = byte; break;
                case 1: text.insert(text.begin() + std::ptrdiff_t(at), byte); break;
                default: text.erase(at, 1); break;
                }
            }
            expectNoDifferentReading(text);
        }
    }
}

} // namespace
