// The exact bytes of REST read answers: key order, integers against reals,
// nulls, escaping, embeds and counts. Every client parses these answers, so
// the expected texts below were taken from the answers the backend gave
// before its read path was rewritten, and must not drift.
#include "support/test_backend.h"
#include "support/test_http.h"
#include "test_tables.h"

#include <gtest/gtest.h>

#include <QString>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// The ids are fixed because they appear in the answers. By name the items sort as bytes: Apple,
// bad, odd, Ça, so kQuoteId comes last rather than second.
constexpr const char *kAppleId = "00000000-0000-4000-8000-000000000001";
constexpr const char *kQuoteId = "00000000-0000-4000-8000-000000000002";
constexpr const char *kBrokenId = "00000000-0000-4000-8000-000000000003";
constexpr const char *kOddId = "00000000-0000-4000-8000-000000000004";
// Given to every item, so that created_at is the same in each run and can stand in the expected
// text.
constexpr const char *kCreated = "2024-05-01T10:00:00.000+00:00";

// One request and the body it must give. The query is appended to /rest/v1/, and the expected text
// holds STORE wherever the answer has the store's id, which is known only once the store has been
// made.
struct BytesCase
{
    const char *query;
    const char *expected;
    // Null sends no Accept header, and the rows come back as an array; the single-object type
    // makes the answer one bare object.
    const char *accept = nullptr;
};

// The backend and its rows are made once and shared by the tests of this suite, so a test here
// should only read: an added or changed row would alter the texts that later tests expect.
class RestReadBytes : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, with no fixture object, which
    // is why the members it fills are static.
    static void SetUpTestSuite()
    {
        backend = new TestBackend();
        shop = backend->createStoreWithMember("Bytes shop");
        const auto item = [](const char *id, json name, json code, json qty, json price, json active, json data,
                             json happenedAt) {
            backend->sql("INSERT INTO test_items (id, store_id, name, code, qty, price, active, data, happened_at, "
                         "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {id, shop.storeId, name, code, qty, price, active, data, happenedAt, kCreated});
        };
        // The data text is parsed and written anew on a read, which shows in 1e-7 coming back as
        // 1e-07; b must still come before a, and 12345678901234, too large for 32 bits, must stay
        // an integer. The price of 2 in the next item comes back as 2.0, as a price is written as
        // a real, and the qty of 2.5 in the one after comes back as 2.
        item(kAppleId, "Apple", "A1", 10, 1.5, 1,
             R"({"b":1,"a":[1,2.5,null,"x"],"big":12345678901234,"neg":-3,"f":1e-7,"s":"é\"q"})",
             "2024-01-01T10:00:00.000+00:00");
        // Quotes, backslashes, control characters and text outside ASCII.
        item(kQuoteId, "Ça \"quoted\" \\ back\nline\ttab \x01\x1f\x7f ctrl عربي 😀 \b\f\r/", nullptr, nullptr, 2, 0,
             nullptr, nullptr);
        // Bytes that are not UTF-8, a real in an integer column, a truthy 2.
        item(kBrokenId, "bad \xff\xfe byte \xc3", "B\xe9", 2.5, 0.30000000000000004, 2, "[]", nullptr);
        // Text where numbers belong, and a json column holding text that is not JSON.
        item(kOddId, "odd", "O1", 0, "abc", 0, "not json", "2024-03-01T00:00:00.000+00:00");
        // secret_note is filled in every row and yet stands in none of the expected texts, so
        // test_parts(*) and select=* on the table must leave it out.
        const auto part = [](const char *id, json itemId, json label, json weight) {
            backend->sql("INSERT INTO test_parts (id, store_id, item_id, label, weight, secret_note) "
                         "VALUES (?, ?, ?, ?, ?, 'hidden')",
                         {id, shop.storeId, itemId, label, weight});
        };
        // Apple gets stem before leaf. The cases without test_parts.order expect this order, and
        // test_parts.offset=1 then skips stem and leaves leaf.
        part("00000000-0000-4000-8000-0000000000a1", kAppleId, "stem", 0.1);
        // The whole number 2 must be answered as 2.0 and, being above 0.1, comes first when parts
        // are sorted by weight descending with a limit of 1.
        part("00000000-0000-4000-8000-0000000000a2", kAppleId, "leaf", 2);
        // A null weight sorts last but is still a row: with a limit of 1 it is the only part of
        // its item and is answered as null.
        part("00000000-0000-4000-8000-0000000000a3", kQuoteId, "peel", nullptr);
        // A part without an item: embedding the item gives null rather than an empty object, while
        // an item without parts gives [] and a count of 0. The weight comes back as 1e+21.
        part("00000000-0000-4000-8000-0000000000a4", nullptr, "loose", 1e21);
    }
    static void TearDownTestSuite()
    {
        delete backend;
        // Cleared so that no pointer to the deleted backend is left should the suite be set up
        // again, as with --gtest_repeat.
        backend = nullptr;
    }

    static TestBackend *backend;
    static TestBackend::Member shop;
};

// Static members that are not inline need a definition outside the class. The pointer starts null,
// so no backend is started while the program loads.
TestBackend *RestReadBytes::backend = nullptr;
TestBackend::Member RestReadBytes::shop;

// Sends each query over HTTP and compares the body as text, not as parsed JSON, because parsing
// would hide a change in spacing, escapes or the form of a number, such as 2 in place of 2.0. Two
// cases settle a key named twice: in id,*,name:code the code takes the place of name without a
// second key, and in *,item_id(name,active) the embedded item stands where the item_id column was.
TEST_F(RestReadBytes, AnswersKeepTheirExactBytes)
{
    const std::vector<BytesCase> cases = {
        {"test_items?select=*&order=name",
         "[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"store_id\":\"STORE\",\"name\":\"Apple\",\"code\":\"A"
         "1\",\"qty\":10,\"price\":1.5,\"active\":true,\"data\":{\"b\":1,\"a\":[1,2.5,null,\"x\"],\"big\":12345678"
         "901234,\"neg\":-3,\"f\":1e-07,\"s\":\"\303\251\\\"q\"},\"happened_at\":\"2024-01-01T10:00:00.000+00:00\""
         ",\"created_at\":\"2024-05-01T10:00:00.000+00:00\"},{\"id\":\"00000000-0000-4000-8000-000000000003\",\"st"
         "ore_id\":\"STORE\",\"name\":\"bad \357\277\275\357\277\275 byte \357\277\275\",\"code\":\"B\357\277\275\""
         ",\"qty\":2,\"price\":0.30000000000000004,\"active\":true,\"data\":[],\"happened_at\":null,\"created_at\""
         ":\"2024-05-01T10:00:00.000+00:00\"},{\"id\":\"00000000-0000-4000-8000-000000000004\",\"store_id\":\"STOR"
         "E\",\"name\":\"odd\",\"code\":\"O1\",\"qty\":0,\"price\":\"abc\",\"active\":false,\"data\":\"not json\","
         "\"happened_at\":\"2024-03-01T00:00:00.000+00:00\",\"created_at\":\"2024-05-01T10:00:00.000+00:00\"},{\"i"
         "d\":\"00000000-0000-4000-8000-000000000002\",\"store_id\":\"STORE\",\"name\":\"\303\207a \\\"quoted\\\" "
         "\\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237\230\200 \\b\\f\\"
         "r/\",\"code\":null,\"qty\":null,\"price\":2.0,\"active\":false,\"data\":null,\"happened_at\":null,\"crea"
         "ted_at\":\"2024-05-01T10:00:00.000+00:00\"}]"},
        {"test_items?select=id,name,price,data->a,data->>b,n:data->a->1,data->>s&order=name",
         "[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"name\":\"Apple\",\"price\":1.5,\"a\":[1,2.5,null,\"x"
         "\"],\"b\":\"1\",\"n\":2.5,\"s\":\"\303\251\\\"q\"},{\"id\":\"00000000-0000-4000-8000-000000000003\",\"na"
         "me\":\"bad \357\277\275\357\277\275 byte \357\277\275\",\"price\":0.30000000000000004,\"a\":null,\"b\":n"
         "ull,\"n\":null,\"s\":null},{\"id\":\"00000000-0000-4000-8000-000000000004\",\"name\":\"odd\",\"price\":\""
         "abc\",\"a\":null,\"b\":null,\"n\":null,\"s\":null},{\"id\":\"00000000-0000-4000-8000-000000000002\",\"na"
         "me\":\"\303\207a \\\"quoted\\\" \\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331"
         "\212 \360\237\230\200 \\b\\f\\r/\",\"price\":2.0,\"a\":null,\"b\":null,\"n\":null,\"s\":null}]"},
        {"test_items?select=*,test_parts(*)&order=name",
         "[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"store_id\":\"STORE\",\"name\":\"Apple\",\"code\":\"A"
         "1\",\"qty\":10,\"price\":1.5,\"active\":true,\"data\":{\"b\":1,\"a\":[1,2.5,null,\"x\"],\"big\":12345678"
         "901234,\"neg\":-3,\"f\":1e-07,\"s\":\"\303\251\\\"q\"},\"happened_at\":\"2024-01-01T10:00:00.000+00:00\""
         ",\"created_at\":\"2024-05-01T10:00:00.000+00:00\",\"test_parts\":[{\"id\":\"00000000-0000-4000-8000-0000"
         "000000a1\",\"store_id\":\"STORE\",\"item_id\":\"00000000-0000-4000-8000-000000000001\",\"label\":\"stem\""
         ",\"weight\":0.1},{\"id\":\"00000000-0000-4000-8000-0000000000a2\",\"store_id\":\"STORE\",\"item_id\":\"0"
         "0000000-0000-4000-8000-000000000001\",\"label\":\"leaf\",\"weight\":2.0}]},{\"id\":\"00000000-0000-4000-"
         "8000-000000000003\",\"store_id\":\"STORE\",\"name\":\"bad \357\277\275\357\277\275 byte \357\277\275\",\""
         "code\":\"B\357\277\275\",\"qty\":2,\"price\":0.30000000000000004,\"active\":true,\"data\":[],\"happened_"
         "at\":null,\"created_at\":\"2024-05-01T10:00:00.000+00:00\",\"test_parts\":[]},{\"id\":\"00000000-0000-40"
         "00-8000-000000000004\",\"store_id\":\"STORE\",\"name\":\"odd\",\"code\":\"O1\",\"qty\":0,\"price\":\"abc"
         "\",\"active\":false,\"data\":\"not json\",\"happened_at\":\"2024-03-01T00:00:00.000+00:00\",\"created_at"
         "\":\"2024-05-01T10:00:00.000+00:00\",\"test_parts\":[]},{\"id\":\"00000000-0000-4000-8000-000000000002\""
         ",\"store_id\":\"STORE\",\"name\":\"\303\207a \\\"quoted\\\" \\\\ back\\nline\\ttab \\u0001\\u001f\177 ct"
         "rl \330\271\330\261\330\250\331\212 \360\237\230\200 \\b\\f\\r/\",\"code\":null,\"qty\":null,\"price\":2"
         ".0,\"active\":false,\"data\":null,\"happened_at\":null,\"created_at\":\"2024-05-01T10:00:00.000+00:00\","
         "\"test_parts\":[{\"id\":\"00000000-0000-4000-8000-0000000000a3\",\"store_id\":\"STORE\",\"item_id\":\"00"
         "000000-0000-4000-8000-000000000002\",\"label\":\"peel\",\"weight\":null}]}]"},
        {"test_items?select=name,test_parts(count)&order=name",
         "[{\"name\":\"Apple\",\"test_parts\":[{\"count\":2}]},{\"name\":\"bad \357\277\275\357\277\275 byte \357\277"
         "\275\",\"test_parts\":[{\"count\":0}]},{\"name\":\"odd\",\"test_parts\":[{\"count\":0}]},{\"name\":\"\303"
         "\207a \\\"quoted\\\" \\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360"
         "\237\230\200 \\b\\f\\r/\",\"test_parts\":[{\"count\":1}]}]"},
        {"test_items?select=name,test_parts(label,weight)&test_parts.order=weight.desc.nullslast"
         "&test_parts.limit=1&order=name",
         
         "[{\"name\":\"Apple\",\"test_parts\":[{\"label\":\"leaf\",\"weight\":2.0}]},{\"name\":\"bad \357\277\275\357"
         "\277\275 byte \357\277\275\",\"test_parts\":[]},{\"name\":\"odd\",\"test_parts\":[]},{\"name\":\"\303\207"
         "a \\\"quoted\\\" \\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237"
         "\230\200 \\b\\f\\r/\",\"test_parts\":[{\"label\":\"peel\",\"weight\":null}]}]"},
        {"test_items?select=name,test_parts(label)&test_parts.offset=1&order=name",
         "[{\"name\":\"Apple\",\"test_parts\":[{\"label\":\"leaf\"}]},{\"name\":\"bad \357\277\275\357\277\275 byt"
         "e \357\277\275\",\"test_parts\":[]},{\"name\":\"odd\",\"test_parts\":[]},{\"name\":\"\303\207a \\\"quote"
         "d\\\" \\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237\230\200 \\"
         "b\\f\\r/\",\"test_parts\":[]}]"},
        {"test_items?select=name,test_parts!inner(label)&test_parts.label=eq.stem",
         "[{\"name\":\"Apple\",\"test_parts\":[{\"label\":\"stem\"}]}]"},
        {"test_items?select=id,*,name:code&order=name&limit=2&offset=1",
         "[{\"id\":\"00000000-0000-4000-8000-000000000003\",\"store_id\":\"STORE\",\"name\":\"B\357\277\275\",\"co"
         "de\":\"B\357\277\275\",\"qty\":2,\"price\":0.30000000000000004,\"active\":true,\"data\":[],\"happened_at"
         "\":null,\"created_at\":\"2024-05-01T10:00:00.000+00:00\"},{\"id\":\"00000000-0000-4000-8000-000000000004"
         "\",\"store_id\":\"STORE\",\"name\":\"O1\",\"code\":\"O1\",\"qty\":0,\"price\":\"abc\",\"active\":false,\""
         "data\":\"not json\",\"happened_at\":\"2024-03-01T00:00:00.000+00:00\",\"created_at\":\"2024-05-01T10:00:"
         "00.000+00:00\"}]"},
        {"test_parts?select=label,weight,item:test_items(name,qty)&order=label",
         "[{\"label\":\"leaf\",\"weight\":2.0,\"item\":{\"name\":\"Apple\",\"qty\":10}},{\"label\":\"loose\",\"wei"
         "ght\":1e+21,\"item\":null},{\"label\":\"peel\",\"weight\":null,\"item\":{\"name\":\"\303\207a \\\"quoted"
         "\\\" \\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237\230\200 \\"
         "b\\f\\r/\",\"qty\":null}},{\"label\":\"stem\",\"weight\":0.1,\"item\":{\"name\":\"Apple\",\"qty\":10}}]"},
        {"test_parts?select=*,item_id(name,active)&order=label",
         "[{\"id\":\"00000000-0000-4000-8000-0000000000a2\",\"store_id\":\"STORE\",\"item_id\":{\"name\":\"Apple\""
         ",\"active\":true},\"label\":\"leaf\",\"weight\":2.0},{\"id\":\"00000000-0000-4000-8000-0000000000a4\",\""
         "store_id\":\"STORE\",\"item_id\":null,\"label\":\"loose\",\"weight\":1e+21},{\"id\":\"00000000-0000-4000"
         "-8000-0000000000a3\",\"store_id\":\"STORE\",\"item_id\":{\"name\":\"\303\207a \\\"quoted\\\" \\\\ back\\"
         "nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237\230\200 \\b\\f\\r/\",\"act"
         "ive\":false},\"label\":\"peel\",\"weight\":null},{\"id\":\"00000000-0000-4000-8000-0000000000a1\",\"stor"
         "e_id\":\"STORE\",\"item_id\":{\"name\":\"Apple\",\"active\":true},\"label\":\"stem\",\"weight\":0.1}]"},
        {"test_parts?select=label,test_items(name,test_parts(count))&order=label",
         "[{\"label\":\"leaf\",\"test_items\":{\"name\":\"Apple\",\"test_parts\":[{\"count\":2}]}},{\"label\":\"lo"
         "ose\",\"test_items\":null},{\"label\":\"peel\",\"test_items\":{\"name\":\"\303\207a \\\"quoted\\\" \\\\ "
         "back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237\230\200 \\b\\f\\r/\""
         ",\"test_parts\":[{\"count\":1}]}},{\"label\":\"stem\",\"test_items\":{\"name\":\"Apple\",\"test_parts\":"
         "[{\"count\":2}]}}]"},
        {"test_parts?select=label,test_items(name,test_parts(label))&test_items.test_parts.label=neq.leaf&order=label",
         
         "[{\"label\":\"leaf\",\"test_items\":{\"name\":\"Apple\",\"test_parts\":[{\"label\":\"stem\"}]}},{\"label"
         "\":\"loose\",\"test_items\":null},{\"label\":\"peel\",\"test_items\":{\"name\":\"\303\207a \\\"quoted\\\""
         " \\\\ back\\nline\\ttab \\u0001\\u001f\177 ctrl \330\271\330\261\330\250\331\212 \360\237\230\200 \\b\\f"
         "\\r/\",\"test_parts\":[{\"label\":\"peel\"}]}},{\"label\":\"stem\",\"test_items\":{\"name\":\"Apple\",\""
         "test_parts\":[{\"label\":\"stem\"}]}}]"},
        {"test_items?select=*&name=eq.none",
         "[]"},
        {"test_items?select=name,qty,test_parts(label)&name=eq.Apple",
         "{\"name\":\"Apple\",\"qty\":10,\"test_parts\":[{\"label\":\"stem\"},{\"label\":\"leaf\"}]}", "application/vnd.pgrst.object+json"},
    };
    const std::string storeId = shop.storeId;
    auto http = backend->clientFor(shop);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (c.accept)
            headers.append(qMakePair(QByteArray("Accept"), QByteArray(c.accept)));
        const HttpResult r = http->get("/rest/v1/" + QString::fromUtf8(c.query), headers);
        // A failed request ends the whole test, as its body would not be the rows asked for; a
        // body that differs is only recorded below, so the remaining cases still run.
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        // Copies the bytes unchanged, with no decoding that could replace a bad one before the
        // comparison.
        std::string body = r.body.toStdString();
        // The id can occur many times in one body. Each round removes one and searches on from the
        // same place, where STORE now stands, so the loop ends when none is left.
        for (size_t at = body.find(storeId); at != std::string::npos; at = body.find(storeId, at))
            body.replace(at, storeId.size(), "STORE");
        EXPECT_EQ(body, c.expected);
    }
}

} // namespace
