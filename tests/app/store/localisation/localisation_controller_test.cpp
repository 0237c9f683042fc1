/*
 * Checks the controller's rules without a backend: how a settings row or a picked country becomes
 * the values in force, what the selector helpers return and which JSON is produced. Most tests use
 * the fixture's registered controller; those about a damaged or very short countries list build
 * their own with controllerOver, and the record tests need none. row() fills in markers such as
 * the currency code XYZ: if XYZ survives applyRow, the row's values were kept, and if it is gone,
 * a country record replaced them.
 */
#include "store/controllers/localisation_controller.h"
#include "localisation_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace orvek::test {
namespace {

// A controller over a countries file of the test's own, not registered anywhere.
std::unique_ptr<LocalisationController> controllerOver(const QString &assetPath)
{
    // The asset path is set before the services are moved into the controller, after which this
    // pointer is empty. onInit() is called by hand because nothing registers this controller, and
    // it must run before the countries are looked at.
    auto services = std::make_unique<LocalisationServices>();
    services->setCountriesAsset(assetPath);
    auto controller = std::make_unique<LocalisationController>(std::move(services));
    controller->onInit();
    return controller;
}

LocalisationModel row(const char *locale, const char *timeZone)
{
    // The model has no currency symbol set, so a symbol seen after applyRow can only come from a
    // country record.
    LocalisationModel model;
    model.locale = QString::fromUtf8(locale);
    model.timeZone = QString::fromUtf8(timeZone);
    model.currencyCode = "XYZ";
    model.currencyFormat = "0.0";
    model.integerFormat = "0";
    model.doubleFormat = "0.0#";
    model.percentFormat = "0%";
    model.dateFormat = "dd/MM/yyyy";
    model.timeFormat = "HH:mm";
    model.datetimeFormat = "dd/MM/yyyy HH:mm";
    return model;
}

using LocalisationSettings = RegisteredLocalisation;

TEST_F(LocalisationSettings, WithoutAStoreTheIndiaRecordIsInForceAndDatePatternsStayEmpty)
{
    // The count shows that the real countries list was loaded; the values below are its India
    // record. The date patterns are not part of that record, and an empty one makes the store
    // formatters use their default pattern.
    EXPECT_GT(controller->countries().size(), 200);
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(controller->selectedCountryIso(), "IN");
    EXPECT_EQ(controller->selectedCountryName(), "India");
    EXPECT_EQ(controller->locale(), "en_IN");
    EXPECT_EQ(controller->timeZone(), "Asia/Kolkata");
    EXPECT_EQ(controller->currencyCode(), "INR");
    EXPECT_EQ(controller->currencySymbol(), "₹");
    EXPECT_EQ(controller->currencyFormat(), "#,##,##0.00");
    EXPECT_TRUE(controller->dateFormat().isEmpty());
    EXPECT_TRUE(controller->datetimeFormat().isEmpty());
}

TEST_F(LocalisationSettings, ARowIsResolvedToItsCountryKeepingOnlyItsDatePatterns)
{
    struct Case
    {
        const char *why, *locale, *timeZone, *expectedIso, *expectedLocale;
    };
    // The match is tried by locale first, then by time zone, then India is taken. In the first
    // case de_DE and Asia/Tokyo point to different countries, and Germany wins through the locale.
    const Case cases[] = {
        {"locale match", "de_DE", "Asia/Tokyo", "DE", "de_DE"},
        {"time zone match when the locale matches nothing", "zz_ZZ", "Asia/Tokyo", "JP", "ja_JP"},
        {"the comparison is exact: a hyphen matches nothing", "en-US", "", "IN", "en_IN"},
        {"nothing matches: India", "zz_ZZ", "Mars/Base", "IN", "en_IN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        controller->applyRow(row(c.locale, c.timeZone));
        EXPECT_EQ(controller->selectedCountryIso(), c.expectedIso);
        // The locale in force is the matched record's, not the row's: zz_ZZ with Asia/Tokyo ends
        // as ja_JP. Currency code and format are replaced in the same way, while the row's date
        // and time patterns stay.
        EXPECT_EQ(controller->locale(), c.expectedLocale);
        EXPECT_NE(controller->currencyCode(), "XYZ");
        EXPECT_NE(controller->currencyFormat(), "0.0");
        EXPECT_EQ(controller->dateFormat(), "dd/MM/yyyy");
        EXPECT_EQ(controller->timeFormat(), "HH:mm");
        EXPECT_EQ(controller->datetimeFormat(), "dd/MM/yyyy HH:mm");
    }
}

TEST_F(LocalisationSettings, PickingACountryAppliesItAndACountryWithoutCurrencyClearsMoney)
{
    // Set before the country is picked, to show that a change of country leaves the date pattern
    // alone.
    controller->setDateFormat("yyyy-MM-dd");
    controller->onCountryChanged("SA");
    EXPECT_EQ(controller->locale(), "ar_SA");
    EXPECT_EQ(controller->timeZone(), "Asia/Riyadh");
    EXPECT_EQ(controller->currencyCode(), "SAR");
    EXPECT_EQ(controller->selectedCountryName(), "Saudi Arabia");
    EXPECT_EQ(controller->dateFormat(), "yyyy-MM-dd");

    controller->onCountryChanged("AQ"); // Antarctica: no currency block
    // The Saudi values were in force a moment ago, so null here means that they were cleared and
    // not left over. The percent format goes with them, as it too depends on the currency block.
    EXPECT_TRUE(controller->currencyCode().isNull());
    EXPECT_TRUE(controller->currencySymbol().isNull());
    EXPECT_TRUE(controller->currencyFormat().isNull());
    EXPECT_TRUE(controller->percentFormat().isNull());

    controller->onCountryChanged("QQ"); // unknown: only the iso code moves
    EXPECT_EQ(controller->selectedCountryIso(), "QQ");
    // After an unknown code the iso code and the name can disagree: the name and the other values
    // remain those of the last country found.
    EXPECT_EQ(controller->selectedCountryName(), "Antarctica");
}

TEST_F(LocalisationSettings, LocaleChangesNotifyOnlyWhenTheValueChanges)
{
    // The spy is attached after start-up, so loading India is not counted. The first US pick moves
    // en_IN to en_US and notifies; the second finds en_US already there and stays silent.
    QSignalSpy spy(controller, &LocalisationController::localeChanged);
    controller->onCountryChanged("US");
    controller->onCountryChanged("US");
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(LocalisationSettings, SelectorHelpers)
{
    const QStringList combined = controller->dateTimeFormats();
    // Each date pattern is joined to the time patterns in turn, with the time varying fastest: the
    // first two entries share yyyy-MM-dd and differ in the seconds.
    ASSERT_EQ(combined.size(), 20);
    EXPECT_EQ(combined.first(), "yyyy-MM-dd HH:mm");
    EXPECT_EQ(combined.at(1), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(combined.last(), "MMM d, yyyy hh:mm:ss a");

    const QStringList options{"IN|India", "ID|Indonesia", "DE|Germany", "GB|United Kingdom"};
    // The search ignores case and matches anywhere in the text: "IN" finds India, Indonesia and,
    // through "Kingdom", the United Kingdom, but nothing in "DE|Germany". The order of the options
    // is kept.
    controller->filterOptions(options, "IN");
    EXPECT_EQ(controller->filteredOptions(), (QStringList{"IN|India", "ID|Indonesia", "GB|United Kingdom"}));
    EXPECT_EQ(controller->searchQuery(), "IN");
    controller->filterOptions(options, " k");
    EXPECT_EQ(controller->filteredOptions(), QStringList{"GB|United Kingdom"});
    controller->resetFilter(options);
    EXPECT_EQ(controller->filteredOptions(), options);
    EXPECT_TRUE(controller->searchQuery().isEmpty());

    // Only a locale of exactly two parts is rewritten. One part ("en") or three ("sr_Latn_RS")
    // come back unchanged, and a null locale gives the placeholder text.
    EXPECT_EQ(controller->getLocaleDisplayName(QString()), "Not selected");
    EXPECT_EQ(controller->getLocaleDisplayName("en_IN"), "EN - IN");
    EXPECT_EQ(controller->getLocaleDisplayName("en"), "en");
    EXPECT_EQ(controller->getLocaleDisplayName("sr_Latn_RS"), "sr_Latn_RS");
}

using LocalisationCountriesAsset = SecureStoreFixture;

TEST_F(LocalisationCountriesAsset, AnUnreadableOrMalformedAssetLeavesTheRowsValues)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.json");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON of the wrong shape, an object where a list is expected; the second path in the
    // loop has no file at all. Both must end in an empty list.
    file.write("{\"name\": \"not a list\"}");
    // Closing writes out the buffered text, without which the controller could read an empty file.
    file.close();
    for (const QString &path : {broken, dir.filePath("missing.json")}) {
        auto controller = controllerOver(path);
        EXPECT_TRUE(controller->countries().isEmpty());
        controller->applyRow(row("en_IN", "Asia/Kolkata"));
        // With no countries there is not even an India record to fall back on, so the row's own
        // currency stays and no country is selected.
        EXPECT_EQ(controller->currencyCode(), "XYZ");
        EXPECT_TRUE(controller->currencySymbol().isNull());
        EXPECT_TRUE(controller->selectedCountryIso().isNull());
    }
}

TEST_F(LocalisationCountriesAsset, WithoutAnIndiaRecordUnmatchedSettingsStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("two.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second record has neither name nor currency. It is still accepted, with a null name and
    // no currency, and does not spoil the list.
    file.write(R"([{"name":"Japan","iso_code":"JP","locale":"ja_JP","timezone":"Asia/Tokyo",
                   "currency":{"code":"JPY","symbol":"¥","format":"#,##0"}},
                  {"iso_code":"QQ"}])");
    file.close();
    auto controller = controllerOver(path);
    ASSERT_EQ(controller->countries().size(), 2);
    EXPECT_TRUE(controller->countries().at(1).name.isNull());
    EXPECT_FALSE(controller->countries().at(1).currency.has_value());
    // fr_FR and Europe/Paris match neither record, and the list has no IN entry for the fallback,
    // so the row is left as it came.
    controller->applyRow(row("fr_FR", "Europe/Paris"));
    EXPECT_EQ(controller->locale(), "fr_FR");
    EXPECT_EQ(controller->currencyCode(), "XYZ");
    EXPECT_TRUE(controller->currencySymbol().isNull());
}

TEST(LocalisationRecords, SaveBodyCarriesOnlyTheSetKeysScopedToTheStore)
{
    LocalisationModel model = row("en_IN", "Asia/Kolkata");
    // A null string counts as not set, so its key is left out of the body and a save does not
    // overwrite the stored value.
    model.dateFormat = QString();
    const auto body = LocalisationServices::updateBody("store-1", model);
    EXPECT_FALSE(body.contains("date_format"));
    EXPECT_FALSE(body.contains("id"));
    EXPECT_FALSE(body.contains("metadata"));
    EXPECT_EQ(body.at("store_id"), "store-1");
    EXPECT_EQ(body.at("locale"), "en_IN");
    EXPECT_EQ(body.at("double_format"), "0.0#");

    // Unlike the save body, toJson() writes its keys even for an empty model. ordered_json keeps
    // the order of insertion, so the first and last keys can be checked.
    const auto json = LocalisationModel().toJson();
    ASSERT_EQ(json.size(), 22u);
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ((--json.end()).key(), "default_codepage");
}

TEST(LocalisationRecords, RowRoundTripsItsTypedFields)
{
    const auto parsed = LocalisationModel::fromJson(nlohmann::ordered_json::parse(R"({
        "id": "s1", "store_id": "st", "created_at": "2026-01-02T03:04:05.678Z",
        "metadata": {"anything": 1}, "use_financial_year_counters": true,
        "fy_start_month": 4, "default_codepage": 17, "locale": "en_IN"})"));
    const auto json = parsed.toJson();
    EXPECT_EQ(json.at("created_at"), "2026-01-02T03:04:05.678Z");
    // The contents of metadata are not carried through: {"anything": 1} comes back as an empty
    // object.
    EXPECT_EQ(json.at("metadata"), nlohmann::ordered_json::object());
    EXPECT_EQ(json.at("use_financial_year_counters"), true);
    EXPECT_EQ(json.at("fy_start_month"), 4);
    EXPECT_EQ(json.at("default_codepage"), 17);
    // A key missing from the parsed row is still written, as null.
    EXPECT_TRUE(json.at("updated_at").is_null());
}

} // namespace
} // namespace orvek::test

namespace orvek::test {
namespace {

TEST_F(LocalisationSettings, ASignInToAnotherStoreDropsThePreviousStoresSettings)
{
    // These values differ from the defaults on purpose of the check: without them the expectations
    // below would already hold from start-up, whatever the reload did.
    controller->onCountryChanged("DE");
    controller->setDateFormat("dd.MM.yyyy");
    controller->setDatetimeFormat("dd.MM.yyyy HH:mm");
    // The new store has no settings row (no backend answers here): the defaults return
    // instead of the previous store's values staying until a restart.
    QCoro::waitFor(controller->reloadSettingsForStore("another-store"));
    EXPECT_EQ(controller->selectedCountryIso(), "IN");
    EXPECT_EQ(controller->currencyCode(), "INR");
    EXPECT_TRUE(controller->dateFormat().isEmpty());
    EXPECT_TRUE(controller->datetimeFormat().isEmpty());
    EXPECT_FALSE(controller->isLoading());
}

} // namespace
} // namespace orvek::test
