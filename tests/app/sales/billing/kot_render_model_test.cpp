// The kitchen ticket answer reads every key strictly and writes it back as read.
#include "sales/screens/billing/models/kot_render_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Feeds KotRenderModel one full answer, one nearly empty answer and several malformed ones,
// checking that it reads, defaults or refuses them. The text below fills every list, so writing it
// back exercises the nested models too, and sent_by_member_id holds an odd shape that must come
// through untouched.
const char *answer = R"({
  "ok": true, "output": "escpos", "kind": "kot", "result_status": "rendered", "print_type": "combined",
  "printers": [1, 2], "printable_items": 2,
  "jobs": [{"printer_no": 2, "output": "escpos", "kind": "kot", "payload_base64": "G0A=", "preview": "KOT",
            "printable_items": 1,
            "items": [{"key": "l1", "line_id": "l1", "name": "Tea", "qty": 2, "line_type": "new",
                       "printer_nos": [2], "printer_defaulted": false}],
            "meta": {"driver": "escpos", "bytes": 2, "width_chars": 48}}],
  "order_updated": false,
  "kot_log": {"inserted": true, "id": "k1", "sent_by_member_id": {"any": ["shape"]}},
  "printed_items": [{"key": "l1", "line_id": "l1", "name": "Tea", "qty": 2, "send_to_kitchen": true,
                     "printers": [2], "printer_defaulted": false, "previousKotStatus": "notSent",
                     "newKotStatus": "sent", "action": "print"}]
})";

TEST(KotRenderModel, ReadsAndWritesBackEveryKey)
{
    const Json json = Json::parse(answer);
    const KotRenderModel model = KotRenderModel::fromJson(json);
    ASSERT_EQ(model.jobs.size(), 1);
    EXPECT_EQ(model.jobs[0].printerNo, 2);
    EXPECT_EQ(model.jobs[0].items[0].lineId, "l1");
    // Compares parsed values, so a key dropped, renamed or converted on the way fails here while
    // the layout of the text does not matter.
    EXPECT_EQ(model.toJson(), json);
}

TEST(KotRenderModel, MissingListsAreEmptyAndMissingValuesNull)
{
    const KotRenderModel model = KotRenderModel::fromJson(Json::parse(R"({"jobs": [{"printer_no": 1}]})"));
    EXPECT_TRUE(model.printers.isEmpty());
    EXPECT_TRUE(model.jobs[0].items.isEmpty());
    // The absent log is empty in the model and written as null, whereas an absent list is written
    // as [].
    EXPECT_FALSE(model.kotLog);
    EXPECT_TRUE(model.toJson()["kot_log"].is_null());
    EXPECT_EQ(model.toJson()["printed_items"], Json::array());
}

TEST(KotRenderModel, AnAnswerOfTheWrongShapeDoesNotRead)
{
    // Each text has one fault: a fractional count, a string among numbers, an object for a list, a
    // string for an object and a string for a flag. None may be converted quietly.
    for (const char *bad : {R"({"jobs": [{"items": [{"qty": 1.5}]}]})", R"({"printers": [1, "2"]})",
                            R"({"jobs": {"printer_no": 1}})", R"({"kot_log": "k1"})", R"({"ok": "yes"})"}) {
        EXPECT_THROW(KotRenderModel::fromJson(Json::parse(bad)), ModelFormatError) << bad;
    }
}

} // namespace
