// The registration form built from the backend's schema: reading the schema,
// making inputs of its fields, seeding and collecting the values, and the
// checks with their messages.
#include "einvoicing/screens/zatca_integration/models/csr_form_values.h"

#include "json/ordered_json.h"

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::zatca;

namespace {

// Top-level and nested fields have their own JSON readers and end in the same item type, but under
// different rules for options, defaults and box counts. Tests pick the helper that matches the
// level.
FormFieldItem topLevel(const Json &json)
{
    return FormFieldItem::fromDynamic(ZatcaCsrFieldsModelField::fromJson(json));
}

FormFieldItem nested(const Json &json)
{
    return FormFieldItem::fromDynamic(FieldField::fromJson(json));
}

ZatcaCsrFieldsModel schemaOf(const Json &json)
{
    return ZatcaCsrFieldsModel::fromJson(json);
}

// A missing key and a null one must give the same item. The number of code boxes comes from
// length, then from validation.maxLength, then from 6; a nested field skips the first step.
// maxLength falls back to 6 on its own, so length 4 with validation.maxLength 1 gives boxCount 4
// and maxLength 1.
TEST(CsrFormItem, FromDynamicReadsEachKeyPresentOrNull)
{
    struct Case
    {
        const char *name;
        Json field;
        bool nestedField;
        std::function<void(const FormFieldItem &)> expect;
    };
    const Case cases[] = {
        {"empty top-level", Json::object(), false,
         [](const FormFieldItem &i) {
             EXPECT_EQ(i.id, "");
             EXPECT_EQ(i.kind, "");
             EXPECT_FALSE(i.required);
             EXPECT_EQ(i.maxLength, 6);
             EXPECT_EQ(i.boxCount, 6);
             EXPECT_FALSE(i.pattern);
             EXPECT_TRUE(i.options.isEmpty());
             EXPECT_EQ(i.defaultValue, "");
         }},
        {"nulls top-level", Json{{"id", nullptr}, {"kind", nullptr}, {"length", nullptr}, {"validation", nullptr}}, false,
         [](const FormFieldItem &i) {
             EXPECT_EQ(i.id, "");
             EXPECT_EQ(i.boxCount, 6);
             EXPECT_EQ(i.maxLength, 6);
         }},
        {"kind in capitals", Json{{"kind", "OTP_LIST"}}, false, [](const FormFieldItem &i) { EXPECT_TRUE(i.isOtpList()); }},
        {"otp length and maxLength", Json{{"kind", "otp_list"}, {"length", 4}, {"validation", {{"maxLength", 1}}}}, false,
         [](const FormFieldItem &i) {
             EXPECT_EQ(i.boxCount, 4);
             EXPECT_EQ(i.maxLength, 1);
         }},
        {"top-level box count from maxLength", Json{{"kind", "otp_list"}, {"validation", {{"maxLength", 3}}}}, false,
         [](const FormFieldItem &i) { EXPECT_EQ(i.boxCount, 3); }},
        {"validation without required", Json{{"validation", {{"pattern", "^a$"}}}}, false,
         [](const FormFieldItem &i) {
             EXPECT_FALSE(i.required);
             EXPECT_EQ(i.pattern, "^a$");
         }},
        {"required", Json{{"validation", {{"required", true}, {"maxLength", 0}}}}, false,
         [](const FormFieldItem &i) {
             EXPECT_TRUE(i.required);
             // A 0 that is present is kept; the fallback to 6 is for a missing or null value.
             EXPECT_EQ(i.maxLength, 0);
         }},
        {"top-level select has no options", Json{{"kind", "select"}, {"label", "Env"}}, false,
         [](const FormFieldItem &i) {
             EXPECT_TRUE(i.isSelect());
             EXPECT_TRUE(i.options.isEmpty());
             EXPECT_EQ(i.defaultValue, "");
         }},
        {"nested select", Json{{"kind", "select"}, {"defaultValue", "SA"}, {"options", {{{"value", "SA"}, {"label", "Saudi"}}}}},
         true,
         [](const FormFieldItem &i) {
             ASSERT_EQ(i.options.size(), 1);
             EXPECT_EQ(i.options[0].label, "Saudi");
             EXPECT_EQ(i.defaultValue, "SA");
         }},
        {"nested otp ignores length", Json{{"kind", "otp_list"}, {"length", 4}}, true,
         [](const FormFieldItem &i) { EXPECT_EQ(i.boxCount, 6); }},
        {"nested otp boxes from maxLength", Json{{"kind", "otp_list"}, {"validation", {{"maxLength", 2}}}}, true,
         [](const FormFieldItem &i) { EXPECT_EQ(i.boxCount, 2); }},
        {"nested nulls", Json{{"defaultValue", nullptr}, {"options", nullptr}, {"placeholder", nullptr}}, true,
         [](const FormFieldItem &i) {
             EXPECT_EQ(i.defaultValue, "");
             EXPECT_TRUE(i.options.isEmpty());
             EXPECT_EQ(i.placeholder, "");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.expect(c.nestedField ? nested(c.field) : topLevel(c.field));
    }
}

TEST(CsrFormItem, AKeyOfTheWrongTypeMakesTheSchemaUnreadable)
{
    // A row holds one value of the wrong type, at depths from the schema itself down to an option
    // of a nested field. Absent and null are accepted elsewhere, but here one bad value makes the
    // whole schema fail: the text "4" is not read as a number, and 1.5 is not rounded to a whole
    // order.
    const Json wrong[] = {
        {{"version", 1}},
        {{"fields", "none"}},
        {{"fields", {1}}},
        {{"fields", {{{"length", "4"}}}}},
        {{"fields", {{{"validation", {{"required", "yes"}}}}}}},
        {{"fields", {{{"fields", {{{"options", {{{"value", 3}}}}}}}}}}},
        {{"metadata", {{"otpOptional", "no"}}}},
        {{"fields", {{{"order", 1.5}}}}},
    };
    for (const Json &json : wrong) {
        SCOPED_TRACE(json.dump());
        EXPECT_THROW(schemaOf(json), ModelFormatError);
    }
}

TEST(CsrFormItem, ASchemaReadsBackAsWrittenWithEveryKeyInOrder)
{
    // Names the keys the model writes, in the order it writes them, with null where a value is
    // absent. A key left out here would come back as an extra one and break the comparison.
    const Json full = {
        {"formId", "f"},
        {"version", "1"},
        {"title", "t"},
        {"description", "d"},
        {"metadata", {{"region", "SA"}, {"payloadRoot", "csr"}, {"otpOptional", false}}},
        {"fields",
         {{{"id", "csr"},
           {"kind", "group"},
           {"label", "G"},
           {"description", nullptr},
           {"order", 1},
           {"fields",
            {{{"id", "csr.c"},
              {"kind", "select"},
              {"label", "C"},
              {"description", "x"},
              {"order", 1},
              {"placeholder", nullptr},
              {"example", "SA"},
              {"validation", {{"required", true}, {"minLength", 1}, {"maxLength", 2}, {"pattern", nullptr}}},
              {"defaultValue", "SA"},
              {"readOnly", true},
              {"options", {{{"value", "SA"}, {"label", nullptr}}}}}}},
           {"placeholder", nullptr},
           {"example", nullptr},
           {"length", nullptr},
           {"validation", nullptr}}}}};
    const ZatcaCsrFieldsModel schema = schemaOf(full);
    EXPECT_EQ(schema.toJson(), full);
    EXPECT_EQ(schemaOf(schema.toJson()), schema);

    // With a single id given, the other keys still have to be written, which shows that absent
    // values are not dropped.
    const Json sparse = {{"fields", {{{"id", "a"}}}}};
    const Json written = schemaOf(sparse).toJson();
    std::vector<std::string> keys;
    for (const auto &[key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"formId", "version", "title", "description", "metadata", "fields"}));
    // A field without nested fields is written with an array, not null, and the next check shows
    // that reading it gives the same model as leaving the key out.
    EXPECT_TRUE(written["fields"][0]["fields"].is_array());
    EXPECT_EQ(schemaOf(written), schemaOf(sparse));
}

TEST(CsrFormValues, FlatteningSeedingAndCollecting)
{
    // The order of the fields matters: the list of ids below and items[3], the otp, depend on it.
    const ZatcaCsrFieldsModel schema = schemaOf(
        {{"fields",
          {{{"id", "csr"},
            {"label", "Group"},
            {"fields",
             {{{"id", "csr.name"}, {"kind", "text"}, {"defaultValue", "Shop"}},
              {{"id", "csr.country"}, {"kind", "select"}, {"defaultValue", "SA"}, {"options", {{{"value", "SA"}}}}},
              {{"id", "csr.plain"}, {"kind", "select"}, {"defaultValue", "X"}}}}},
           {{"id", "otp"}, {"kind", "otp_list"}, {"length", 4}, {"validation", {{"maxLength", 1}}}},
           {{"id", "lonely"}, {"kind", "select"}},
           {{"id", ""}, {"kind", "text"}},
           {{"id", "empty_group"}, {"fields", Json::array()}}}}});
    const QList<FormFieldItem> items = flattenCsrFields(schema.fields);
    QStringList ids;
    for (const auto &item : items)
        ids << item.id;
    // The group csr gives way to its three children and is not an item itself. empty_group has no
    // children to stand for it, so it stays as an item.
    EXPECT_EQ(ids, (QStringList{"csr.name", "csr.country", "csr.plain", "otp", "lonely", "", "empty_group"}));

    CsrFormValues values;
    // Set before seeding to show that a default does not replace text already there.
    values.setText("csr.name", "Kept");
    values.seed(items);
    EXPECT_EQ(values.text("csr.name"), "Kept");
    // SA is among the options, so seeding selects it. csr.plain has no options; its default X goes
    // in as text and nothing is selected.
    EXPECT_EQ(values.selected("csr.country"), "SA");
    EXPECT_FALSE(values.selected("csr.plain"));
    EXPECT_EQ(values.text("csr.plain"), "X");
    // Without an id there is no key to keep a value under, so seeding and collecting pass over
    // this item.
    EXPECT_FALSE(values.has(""));
    EXPECT_FALSE(values.has("otp_0"));

    // Boxes are kept under the id, an underscore and an index from 0. The fourth, otp_3, stays
    // unset here.
    values.setText("otp_0", "1");
    values.setText("otp_1", " ");
    values.setText("otp_2", "3 ");
    const Json collected = values.collect(items);
    // The dots in the ids rebuild the csr object. For otp the boxes are trimmed and joined: "1",
    // nothing, "3" and nothing give "13". lonely and empty_group have no value and come out as
    // empty text.
    EXPECT_EQ(collected, (Json{{"csr", {{"name", "Kept"}, {"country", "SA"}, {"plain", "X"}}},
                               {"otp", "13"},
                               {"lonely", ""},
                               {"empty_group", ""}}));
    // The confirmation shows the texts untrimmed, with a comma and a blank between them: "1", " "
    // and "3 " give "1,  , 3 ". The unset fourth box adds nothing.
    EXPECT_EQ(values.confirmationText(items[3]), "1,  , 3 ");
}

TEST(CsrFormValues, CollectingPlacesDottedIds)
{
    struct Case
    {
        const char *name;
        QStringList ids;
        Json expected; // null: the collection fails
    };
    // Ids are placed in list order, which decides the two mixed cases. With a.b first, the object
    // made for a is replaced by the later text; with a first, the text there cannot take a child b
    // and collecting throws.
    const Case cases[] = {
        {"top level", {"a"}, {{"a", "v"}}},
        {"siblings", {"a.b", "a.c", "d"}, {{"a", {{"b", "v"}, {"c", "v"}}}, {"d", "v"}}},
        {"empty segment", {"a..b"}, {{"a", {{"", {{"b", "v"}}}}}}},
        {"text replaces object", {"a.b", "a"}, {{"a", "v"}}},
        {"clash", {"a", "a.b"}, nullptr},
        {"same id twice", {"a", "a"}, {{"a", "v"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<FormFieldItem> items;
        CsrFormValues values;
        for (const QString &id : c.ids) {
            FormFieldItem item;
            item.id = id;
            item.kind = "text";
            items.append(item);
            values.setText(id, "v");
        }
        if (c.expected.is_null())
            EXPECT_THROW(values.collect(items), CsrValueClash);
        else
            EXPECT_EQ(values.collect(items), c.expected);
    }
}

TEST(CsrFormValues, ChoosingAnOption)
{
    FormFieldItem select;
    select.id = "env";
    select.kind = "select";
    CsrFormValues values;
    // A choice without an id is dropped, as no key could hold it.
    values.selectOption("", QString("x"), QString("X"));
    EXPECT_FALSE(values.has(""));

    EXPECT_EQ(values.collect({select}), (Json{{"env", ""}}));
    values.selectOption("env", QString("prod"), QString("Production"));
    // An option has two sides: the label is the text on show, the value is what collecting puts
    // out.
    EXPECT_EQ(values.text("env"), "Production");
    EXPECT_EQ(values.collect({select}), (Json{{"env", "prod"}}));
    // Without a value the selection stays at prod and just the text changes; without a label,
    // further down, the value changes and the text stays Shown.
    values.selectOption("env", std::nullopt, QString("Shown"));
    EXPECT_EQ(values.collect({select}), (Json{{"env", "prod"}}));
    values.selectOption("env", QString("test"), std::nullopt);
    EXPECT_EQ(values.text("env"), "Shown");
    EXPECT_EQ(values.collect({select}), (Json{{"env", "test"}}));
    EXPECT_EQ(values.confirmationText(select), "Shown");
}

TEST(CsrFormChecks, MessagesByKindRequiredPatternAndText)
{
    struct Case
    {
        const char *name;
        const char *kind;
        bool required;
        std::optional<QString> pattern;
        int box; // -1: not a box
        QString text;
        std::optional<QString> expected;
    };
    // Required looks for empty text without trimming, so blanks pass. An optional empty text skips
    // its pattern. A pattern may match anywhere unless anchored: 3{2} finds 33 in a33b. A pattern
    // that does not compile is not applied, and a select does not use one.
    const Case cases[] = {
        {"required empty text", "text", true, std::nullopt, -1, "", "VAT is required"},
        {"blanks pass required", "text", true, std::nullopt, -1, "  ", std::nullopt},
        {"optional empty", "text", false, QString("^3$"), -1, "", std::nullopt},
        {"pattern anywhere", "text", false, QString("3{2}"), -1, "a33b", std::nullopt},
        {"pattern missing", "text", false, QString("3{2}"), -1, "a3b", "Invalid format"},
        {"anchored whole text", "text", true, QString("^3[0-9]{2}3$"), -1, "x3003", "Invalid format"},
        {"anchored ok", "text", true, QString("^3[0-9]{2}3$"), -1, "3003", std::nullopt},
        {"case-sensitive", "text", false, QString("^abc$"), -1, "ABC", "Invalid format"},
        {"not multi-line", "text", false, QString("^b$"), -1, "a\nb", "Invalid format"},
        {"invalid pattern unchecked", "text", false, QString("(["), -1, "anything", std::nullopt},
        {"empty kind is text", "", true, std::nullopt, -1, "", "VAT is required"},
        {"unknown kind is text", "date", false, QString("^1$"), -1, "2", "Invalid format"},
        {"select required", "select", true, std::nullopt, -1, "", "VAT is required"},
        {"select no pattern", "select", false, QString("^1$"), -1, "2", std::nullopt},
        {"box required", "otp_list", true, std::nullopt, 1, "", "VAT 2 is required"},
        {"box pattern", "otp_list", true, QString("^[0-9]$"), 0, "a", "Invalid format"},
        {"box blank passes required", "otp_list", true, std::nullopt, 2, " ", std::nullopt},
        {"box ok", "otp_list", true, QString("^[0-9]$"), 5, "7", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFieldItem item;
        item.id = "vat";
        item.label = "VAT";
        item.kind = c.kind;
        item.required = c.required;
        item.pattern = c.pattern;
        // A box index counts from 0 but the message counts from 1, so box 1 reports "VAT 2 is
        // required". With -1 the text is checked as a plain input or select.
        const auto message = c.box >= 0 ? checkCsrBox(item, c.box, c.text) : checkCsrInput(item, c.text);
        EXPECT_EQ(message, c.expected);
    }
}

TEST(CsrFormChecks, AnEmptyOrMissingFieldListGivesNoInputs)
{
    for (const Json &json : {Json::object(), Json{{"fields", nullptr}}, Json{{"fields", Json::array()}}}) {
        const ZatcaCsrFieldsModel schema = schemaOf(json);
        const auto items = flattenCsrFields(schema.fields);
        EXPECT_TRUE(items.isEmpty());
        // Collecting nothing gives an empty object, not null, even from values that were not
        // seeded.
        EXPECT_EQ(CsrFormValues().collect(items), Json::object());
    }
}

} // namespace
