// The cash close's records read as the backend writes them, and the reading of
// declared amounts in the store's number format, summed in cents.
#include "cash/models/cash_drawer_model.h"
#include "cash/models/cash_declaration.h"
#include "cash/models/declaration_rows_model.h"
#include "cash/models/cash_sequence_model.h"
#include "cash/models/x_print_model.h"
#include "sales/screens/delete_transactions/models/delete_mode.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

using Json = nlohmann::ordered_json;

// Turns a throw into false, so that a table can say of each case whether it reads. The value read
// is dropped, and only exceptions derived from std::exception count as a failed read; another kind
// would end the test.
template<class Read>
bool readsWithoutError(Read read)
{
    try {
        read();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// One good row is read and written back first; each case then changes one key of it, so a failure
// can only come from that key.
TEST(CashSequenceRecord, ReadsStrictRealsAndRoundTrips)
{
    // The amounts are written with a fraction on purpose: JSON parsing keeps 100.0 a real and 100
    // an integer, and this record takes only the former for an amount.
    const Json row = Json::parse(R"({"id":"s1","store_id":"st","drawer_id":"d1","sequence_no":7,"opened_by":"m1",
        "opened_at":"2026-03-05T10:00:00.000+00:00","opening_terminal":null,"start_amount_cash":100.0,
        "closed_by":null,"closed_at":null,"closing_terminal":null,"is_blind_close":false,"expected_cash":12.5,
        "expected_card":null,"expected_other":null,"declared_cash":null,"declared_card":null,"declared_other":null,
        "over_short":-0.1,"notes":null,"start_range_from":null,"end_range_to":null,
        "metadata":{"shift":"morning","supervisor":null},"created_at":"2026-03-05T10:00:00.000+00:00",
        "updated_at":"2026-03-05T10:00:00.000+00:00","last_order":null,"order_no":3})");
    const CashSequenceModel model = CashSequenceModel::fromJson(row);
    EXPECT_EQ(model.sequenceNo, 7);
    EXPECT_EQ(model.startAmountCash, Money::fromCents(10000));
    EXPECT_EQ(model.metadata->shift, QStringLiteral("morning"));
    const Json written = model.toJson();
    // As many keys as the row above has: the null ones are written too, not left out.
    EXPECT_EQ(written.size(), 27u);
    EXPECT_EQ(written["over_short"], -0.1);
    // The second pass is held against the first one's output and not against the row, so what is
    // asked is that reading and writing again changes nothing more.
    EXPECT_EQ(CashSequenceModel::fromJson(written).toJson(), written);

    struct Case
    {
        const char *name;
        const char *key;
        Json value;
        bool reads;
    };
    const Case cases[] = {
        {"a real written as an integer", "start_amount_cash", 100, false},
        {"a real with its fraction", "start_amount_cash", 100.0, true},
        {"a number as text", "expected_cash", "12.5", false},
        {"a fractional sequence number", "sequence_no", 7.5, false},
        {"a date that is no date", "opened_at", "yesterday", false},
        {"metadata that is no object", "metadata", "x", false},
        {"a flag as a number", "is_blind_close", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json changed = row;
        changed[c.key] = c.value;
        EXPECT_EQ(readsWithoutError([&] { CashSequenceModel::fromJson(changed); }), c.reads);
        // The good row comes first, so the list has to fail on its second element: a bad row is
        // neither skipped nor cut off. Dumping keeps 100.0 and 100 apart, so the strict reading of
        // reals holds through the text as well.
        const std::string list = Json::array({row, changed}).dump();
        EXPECT_EQ(readsWithoutError([&] { cashSequenceModelFromJson(list); }), c.reads) << "one row fails the list";
    }
}

// Unlike the sequence record, this one takes an integer for an amount: 45 reads as 4500 cents.
// Counts stay strict, and 1.5 reports taken is refused.
TEST(XPrintRecord, ReadsAnyNumberAndKeepsTheKeyOrder)
{
    const Json answer{{"at", "2026-03-05T10:00:00.000+00:00"}, {"opened_at", "2026-03-05T08:00:00.000+00:00"},
                      {"sequence_no", 2}, {"expected_card", 45}, {"expected_cash", 100.3},
                      {"expected_other", 7.0}, {"x_reports_taken", 1}};
    const XPrintModel model = xPrintModelFromJson(answer.dump());
    EXPECT_EQ(model.expectedCard, Money::fromCents(4500));
    EXPECT_EQ(model.xReportsTaken, 1);
    const Json written = model.toJson();
    std::vector<std::string> keys;
    // The keys are gathered into a vector because their order is part of the check. It holds only
    // while the JSON type keeps insertion order; a sorted one would put "expected_card" before
    // "opened_at".
    for (const auto &[key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"at", "opened_at", "sequence_no", "expected_card", "expected_cash",
                                              "expected_other", "x_reports_taken"}));
    // Valid JSON is not enough: the answer has to be an object.
    EXPECT_FALSE(readsWithoutError([] { xPrintModelFromJson("[]"); }));
    EXPECT_FALSE(readsWithoutError([] { xPrintModelFromJson(R"({"x_reports_taken": 1.5})"); }));
}

TEST(CashDrawerRecord, ReadsRowsAndFiltersByName)
{
    const std::string rows = R"([{"id":"d1","store_id":"s","name":"Front","is_shared":false,"auto_new_seq":true,
        "is_active":true,"metadata":{"any":1},"created_at":"2026-03-05T10:00:00.000+00:00","updated_at":null},
        {"id":"d2","name":"Back","is_active":null,"metadata":null},{"id":"d3","name":"Bar"},{"id":"d4","name":null}])";
    const QList<CashDrawerModel> drawers = cashDrawerModelFromJson(rows);
    ASSERT_EQ(drawers.size(), 4);
    // What is inside a drawer's metadata is not kept: {"any":1} comes back as an empty object. A
    // null stays null, as the next line shows, so the two remain distinct.
    EXPECT_EQ(drawers[0].toJson()["metadata"], Json::object());
    EXPECT_TRUE(drawers[1].toJson()["metadata"].is_null());
    EXPECT_FALSE(readsWithoutError([] { cashDrawerModelFromJson(R"([{"id":"d1","is_active":"yes"}])"); }));
    // An empty array is not taken for an empty object, though both hold nothing.
    EXPECT_FALSE(readsWithoutError([] { cashDrawerModelFromJson(R"([{"id":"d1","metadata":[]}])"); }));

    // The search is trimmed and ignores case, so "  BA " finds what "ba" finds. A blank text lets
    // everything through, also the drawer whose name is null, which shows here as an empty string;
    // no text with letters matches that one.
    struct Case
    {
        const char *search;
        QStringList names;
    };
    // Each text filters everything fetched: shortening "bar" to "ba" brings Back again.
    const Case cases[] = {
        {"ba", {"Back", "Bar"}}, {"bar", {"Bar"}}, {"ba", {"Back", "Bar"}}, {"  BA ", {"Back", "Bar"}},
        {"", {"Front", "Back", "Bar", ""}}, {"   ", {"Front", "Back", "Bar", ""}}, {"z", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        QStringList names;
        // The whole fetched list goes in each time, never the previous result; narrowing a
        // narrowed list would lose Back after "bar".
        for (const auto &drawer : drawersMatching(drawers, QString::fromUtf8(c.search)))
            names << drawer.name.value_or(QString());
        EXPECT_EQ(names, c.names);
    }
}

// The check and the cents come from one reading, so a text cannot pass the check and then be
// counted as another amount.
TEST(DeclarationReading, OneParserCountsAndValidatesInTheStoresFormat)
{
    struct Case
    {
        const char *locale;
        const char *text;
        DeclarationCheck check;
        CloseCents cents;
    };
    // Whatever is not Ok gives 0 cents, so the check alone tells a typed "0" from a refusal. The
    // locale decides what a comma means: "1,50" is 150 cents in de_DE, and "1,505" there has three
    // decimals, while in en_US the comma groups. Groups must stand where the locale puts them:
    // "1,23,456.50" is right for en_IN, and "1,2,3" is refused in en_US.
    const Case cases[] = {
        {"en_US", "", DeclarationCheck::Required, 0},
        {"en_US", "   ", DeclarationCheck::Required, 0},
        {"en_US", "12.50", DeclarationCheck::Ok, 1250},
        {"en_US", "0", DeclarationCheck::Ok, 0},
        {"en_US", "1,234.50", DeclarationCheck::Ok, 123450},
        {"en_US", "1,2,3", DeclarationCheck::NotAnAmount, 0},
        {"en_US", "-5", DeclarationCheck::Negative, 0},
        {"en_US", "1.505", DeclarationCheck::TooManyDecimals, 0},
        {"en_US", "abc", DeclarationCheck::NotAnAmount, 0},
        {"en_US", "0.10", DeclarationCheck::Ok, 10},
        {"en_IN", "1,23,456.50", DeclarationCheck::Ok, 12345650},
        {"en_IN", "1,234.50", DeclarationCheck::Ok, 123450},
        {"de_DE", "1,50", DeclarationCheck::Ok, 150},
        {"de_DE", "1.234,50", DeclarationCheck::Ok, 123450},
        {"de_DE", "1,505", DeclarationCheck::TooManyDecimals, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        const DeclarationReading reading = readDeclaration(QString::fromUtf8(c.text), QString::fromLatin1(c.locale));
        EXPECT_EQ(reading.check, c.check);
        EXPECT_EQ(reading.cents, c.cents);
    }
    // Fields are filled in the same format, so what is shown reads back.
    for (const char *locale : {"en_US", "en_IN", "de_DE", "ar_SA"}) {
        SCOPED_TRACE(locale);
        // The value is compared and not the text, since a locale such as ar_SA may have its own
        // digits and separators; the parser has to accept whatever the formatter writes.
        const QString text = declarationText(123450, QString::fromLatin1(locale));
        EXPECT_EQ(readDeclaration(text, QString::fromLatin1(locale)).cents, 123450) << text.toStdString();
    }
    // Zero is the one amount shown here that does not read back: it gives an empty field, which
    // the parser calls Required, and not a "0" that would pass as declared.
    EXPECT_EQ(declarationText(0, QStringLiteral("en_US")), QString());
    EXPECT_EQ(declarationText(1050, QStringLiteral("de_DE")), QStringLiteral("10,50"));
}

// The smallest sheet that gives a declaration its rows. There are no totals in it, and the
// sequence id is fixed, which the restore test below relies on.
LatestOpenSheetModel sheetOf(const Json &byMethod)
{
    return LatestOpenSheetModel::fromJson(Json{{"sequence_id", "seq-1"}, {"by_method", byMethod}});
}

// Every amount that cannot be declared is refused under its field as it is typed,
// each with its reason; only an empty field waits for the close to be asked for.
TEST(DeclarationReading, EachRefusalSaysWhyAsItIsTyped)
{
    // The two messages differ only for an empty or blank field: nothing is said while typing, and
    // "Required" once the close is asked for.
    struct Case
    {
        const char *text;
        const char *message; // before the close is asked for
        const char *messageOnClose;
    };
    const Case cases[] = {
        {"-5", "Cannot be negative", "Cannot be negative"},
        {"-0.50", "Cannot be negative", "Cannot be negative"},
        {"\u22125", "Cannot be negative", "Cannot be negative"},
        {"abc", "Not an amount", "Not an amount"},
        {"12a", "Not an amount", "Not an amount"},
        {"1,2,3", "Not an amount", "Not an amount"},
        {"--5", "Not an amount", "Not an amount"},
        {"12.505", "Two decimals at most", "Two decimals at most"},
        {"0.001", "Two decimals at most", "Two decimals at most"},
        {"1000000000000.01", "Too large", "Too large"},
        {"99999999999999999999", "Too large", "Too large"},
        {"", "", "Required"},
        {"  ", "", "Required"},
        {"12.50", "", ""},
        {"0", "", ""},
        {"1000000000000", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // A new model for each case, because validate() changes what the empty field shows and
        // that must not reach the next text.
        DeclarationRowsModel rows;
        rows.setSheet(sheetOf(Json::array({{{"method_id", "m-cash"}, {"method", "Cash"}, {"expected", 10}}})),
                      QStringLiteral("en_US"));
        // No validate() has run when the message is first read, so the refusal has to come from
        // setting the text alone.
        rows.setText(QStringLiteral("m-cash"), QString::fromUtf8(c.text));
        const QModelIndex row = rows.index(0);
        EXPECT_EQ(rows.data(row, DeclarationRowsModel::MessageRole).toString(), QString::fromUtf8(c.message));
        // A refused amount counts for nothing, and the close is not let through.
        if (*c.messageOnClose != 0)
            EXPECT_EQ(rows.declaredTotalCents(), 0);
        // The call does two things: it says whether the close may go on, and it brings up
        // "Required" under an empty field, which is why the message is read again after it.
        EXPECT_EQ(rows.validate(), *c.messageOnClose == 0);
        EXPECT_EQ(rows.data(row, DeclarationRowsModel::MessageRole).toString(), QString::fromUtf8(c.messageOnClose));
    }
}

// The summary's amounts read half-up at the cent as the bills were rounded, and
// many small expected amounts add up to the cent.
TEST(CashSummaryRecord, AmountsReadToTheCentAndAddUp)
{
    // These amounts end in half a cent. As a double 1.005 lies just below its decimal, and times
    // 100 it would round to 100 instead of 101. The negative one rounds away from zero: -0.185
    // becomes -19.
    Json byMethod = Json::array({{{"code", "cash"}, {"method", "Cash"}, {"expected", 10.005}, {"difference", -0.185},
                                  {"sales_amount", 2.675}}});
    // Thirty rows of 0.1, which has no exact double. Each is turned into 10 cents before the sum,
    // so they give exactly 300. The codes differ so that each row has a key of its own.
    for (int i = 0; i < 30; ++i)
        byMethod.push_back({{"code", "voucher-" + std::to_string(i)}, {"method", "Voucher"}, {"expected", 0.1}});
    const LatestOpenSheetModel sheet = LatestOpenSheetModel::fromJson(
        Json{{"sequence_id", "seq-1"}, {"by_method", byMethod},
             {"totals", {{"net", {{"count", 3}, {"amount", 1.005}}}}}});
    EXPECT_EQ(sheet.byMethod[0].expected, Money::fromCents(1001));
    EXPECT_EQ(sheet.byMethod[0].difference, Money::fromCents(-19));
    EXPECT_EQ(sheet.byMethod[0].salesAmount, Money::fromCents(268));
    EXPECT_EQ(sheet.totals->net->amount, Money::fromCents(101));

    CashDeclaration declaration;
    declaration.setSheet(sheet, QStringLiteral("en_US"));
    EXPECT_EQ(declaration.expectedTotal(), 1001 + 30 * 10);
    // The row has no method id, so its code serves as the key.
    declaration.setText(QStringLiteral("cash"), QStringLiteral("10.01"));
    EXPECT_EQ(declaration.declaredMethods(), Json::array()) << "only rows with a method id are sent";
    // The record kept on the device still holds the amount under the row's key, in units and not
    // in cents, although the list for the backend leaves this row out.
    EXPECT_EQ(declaration.record(QStringLiteral("seq-1"))["declared_by_method"]["cash"], 10.01);
}

TEST(CashDeclarationStatus, SumsAndComparesInCents)
{
    // Two of the five rows become fields: the cash under its method id, even though it has a code
    // too, and the voucher under its code. A row that says nothing about allow_declare can be
    // declared; only an explicit false takes the card out.
    const LatestOpenSheetModel sheet = sheetOf(Json::array({
        {{"method_id", "m-cash"}, {"code", "cash"}, {"method", "Cash"}, {"expected", 30.3}, {"allow_declare", true}},
        {{"code", "voucher"}, {"method", "Voucher"}, {"expected", 0.3}},
        {{"method_id", "m-card"}, {"code", "card"}, {"method", "Card"}, {"expected", 20.0}, {"allow_declare", false}},
        {{"method", "TOTAL"}, {"expected", 50.6}},
        {{"expected", 1.0}},
    }));
    struct Case
    {
        const char *name;
        const char *cash;
        const char *voucher;
        const char *status;
        CloseCents difference;
    };
    // The difference is declared minus expected in cents. "30.29" and "0.30" give 3029 + 30 - 3060
    // = -1. A mistyped cash amount counts as 0, leaving 30 - 3060 = -3030.
    const Case cases[] = {
        {"10.10 + 20.20 against 30.30 and 0.10 x 3", "30.30", "0.30", "Match", 0},
        {"a cent short", "30.29", "0.30", "Short", -1},
        {"a cent over", "30.30", "0.31", "Excess", 1},
        {"nothing typed", "", "", "Short", -3060},
        {"mistyped counts nothing", "abc", "0.30", "Short", -3030},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CashDeclaration declaration;
        declaration.setSheet(sheet, QStringLiteral("en_US"));
        ASSERT_EQ(declaration.rows().size(), 2) << "the card is not declared, the total and a row without key have no field";
        declaration.setText(QStringLiteral("m-cash"), QString::fromUtf8(c.cash));
        declaration.setText(QStringLiteral("voucher"), QString::fromUtf8(c.voucher));
        // 3030 + 30: the card's 2000 is left out since nobody can declare it, and the TOTAL row is
        // not added on top. Typing does not change this sum.
        EXPECT_EQ(declaration.expectedTotal(), 3060);
        EXPECT_EQ(declaration.difference(), c.difference);
        EXPECT_EQ(declaration.status(), QString::fromLatin1(c.status));
    }
}

TEST(CashDeclarationRecord, RestoresOnlyItsOwnSequence)
{
    const Json byMethod = Json::array({{{"method_id", "m-cash"}, {"code", "cash"}, {"method", "Cash"}, {"expected", 5.0}}});
    CashDeclaration typed;
    typed.setSheet(sheetOf(byMethod), QStringLiteral("en_US"));
    // Typed without its last zero, so that the restore below can tell the kept text from an amount
    // formatted anew, which would read "4.50".
    typed.setText(QStringLiteral("m-cash"), QStringLiteral("4.5"));
    // Two pieces of the denomination 100. Counting them does not overwrite the typed amount: the
    // record taken next still declares 4.5.
    typed.setCount(100, 2);
    const Json record = typed.record(QStringLiteral("seq-1"));
    EXPECT_EQ(record["declared_by_method"]["m-cash"], 4.5);
    EXPECT_EQ(record["denoms"]["100"], 2);
    // The same entries in two shapes: the record is keyed by method and denomination for looking
    // up, while the lists for the backend name each part in an object of its own.
    EXPECT_EQ(typed.declaredMethods(),
              Json::parse(R"([{"method_id":"m-cash","code":"cash","declared_amount":4.5}])"));
    EXPECT_EQ(typed.counts(), Json::parse(R"([{"denom_value":100,"qty":2}])"));

    CashDeclaration same;
    same.setSheet(sheetOf(byMethod), QStringLiteral("en_US"));
    // The sheet is set before the restore, so the rows that take the kept texts are already there.
    EXPECT_TRUE(same.restore(record, QStringLiteral("seq-1")));
    EXPECT_EQ(same.rows()[0].text, QStringLiteral("4.5")) << "as typed";
    EXPECT_EQ(same.count(100), 2);

    CashDeclaration next;
    next.setSheet(sheetOf(byMethod), QStringLiteral("en_US"));
    // On a mismatch nothing is applied, so the caller can go on with this declaration as it is.
    EXPECT_FALSE(next.restore(record, QStringLiteral("seq-2"))) << "closed elsewhere: the next sequence starts empty";
    EXPECT_EQ(next.rows()[0].text, QString());
}

TEST(PurgeChoice, ValidatesAndBuildsEachWaysRequest)
{
    const QDate march(2026, 3, 1);
    const QDate april(2026, 4, 1);
    // A day's start on this device, with its offset so the backend reads the same instant.
    const auto dayStart = [](const QDate &day) { return QDateTime(day, QTime(0, 0), Qt::LocalTime); };
    struct Case
    {
        const char *name;
        PurgeChoice choice;
        bool valid;
        std::vector<std::string> keys;
    };
    // Months must lie in a range that holds 6 but neither 0 nor 121. A range needs its end after
    // its start: both are day starts, so the same day twice spans nothing. Dates that a mode does
    // not use are left out of the request even when they are set.
    const Case cases[] = {
        {"six months", {DeleteMode::keepMonths, 6, {}, {}}, true, {"p_dry_run", "p_keep_months"}},
        {"no months", {DeleteMode::keepMonths, 0, {}, {}}, false, {"p_dry_run", "p_keep_months"}},
        {"121 months", {DeleteMode::keepMonths, 121, {}, {}}, false, {"p_dry_run", "p_keep_months"}},
        {"before a date", {DeleteMode::toDate, 6, march, april}, true, {"p_dry_run", "p_to"}},
        {"before no date", {DeleteMode::toDate, 6, march, {}}, false, {"p_dry_run"}},
        {"from a date", {DeleteMode::fromDate, 6, march, april}, true, {"p_dry_run", "p_from"}},
        {"a range", {DeleteMode::range, 6, march, april}, true, {"p_dry_run", "p_from", "p_to"}},
        {"a range of one day's start", {DeleteMode::range, 6, march, march}, false, {"p_dry_run", "p_from", "p_to"}},
        {"a range backwards", {DeleteMode::range, 6, april, march}, false, {"p_dry_run", "p_from", "p_to"}},
        {"everything", {DeleteMode::all, 6, march, april}, true, {"p_dry_run"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // validate() has to be asked before a request is sent, since buildPayload() does not
        // refuse: "before no date" builds the same lone p_dry_run key as "everything".
        EXPECT_EQ(c.choice.validate(), c.valid);
        const Json payload = c.choice.buildPayload();
        std::vector<std::string> keys;
        for (const auto &[key, value] : payload.items())
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        // Built without an argument, the request is for the real purge and not for the count.
        EXPECT_EQ(payload["p_dry_run"], false);
        if (payload.contains("p_keep_months"))
            EXPECT_EQ(payload["p_keep_months"], c.choice.months);
        for (const char *key : {"p_from", "p_to"}) {
            if (!payload.contains(key))
                continue;
            const QString text = QString::fromStdString(payload[key].get<std::string>());
            // The offset must be spelled out at the end, as in "+00:00", also on a device in UTC;
            // a trailing "Z" or no offset fails here.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[+-]\\d{2}:\\d{2}$")))) << text.toStdString();
            // Reading the optional is fine here: a date key is in the payload only when its date
            // was set.
            const QDate day = std::string(key) == "p_from" ? *c.choice.fromDate : *c.choice.toDate;
            // QDateTime compares instants, so the text with its offset equals the local day start
            // although the two are specified differently.
            EXPECT_EQ(QDateTime::fromString(text, Qt::ISODateWithMs), dayStart(day));
        }
    }
}

} // namespace
