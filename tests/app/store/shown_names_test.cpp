// Names that come from data (a payment method's, a country's) are shown in the
// screens' language by their stable code, never by matching their English text; a
// phone number reads left to right in every language.
#include "core/translations/app_translations.h"
#include "core/utils/store_format.h"
#include "store/country_picker/country_picker_helper.h"
#include "store/models/county_model.h"
#include "store/models/payment_method_name.h"
#include "store/screens/storedetails/controllers/storedetails_controller.h"
#include "platform/backend_client/backend_client.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The screens' language for one case; English again afterwards, as the app starts.
class ShownNamesLanguage
{
public:
    explicit ShownNamesLanguage(const char *language) { AppTranslations::instance().setLanguage(QString::fromLatin1(language)); }
    ~ShownNamesLanguage() { AppTranslations::instance().setLanguage(QStringLiteral("en")); }
};

TEST(ShownNames, PaymentMethodsByTheirCode)
{
    struct Case
    {
        const char *language, *code, *label, *shown;
    };
    const Case cases[] = {
        {"en", "cash", "Cash", "Cash"},
        {"ar", "cash", "Cash", "نقداً"},
        {"ar", "CARD", "Card", "بطاقة"},             // a code in capitals is the same method
        {"hi", "bank_transfer", "Bank Transfer", "बैंक ट्रांसफ़र"},
        {"ar", "voucher", "Voucher", "Voucher"},     // a method the tables do not know keeps its label
        {"ar", "", "Cash", "Cash"},                  // no code: nothing to translate by
        {"ar", "Cash", "Renamed", "نقداً"},           // by the code, whatever the label says
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.code);
        const ShownNamesLanguage screens(c.language);
        EXPECT_EQ(shownPaymentMethodName(QString::fromUtf8(c.code), QString::fromUtf8(c.label)), QString::fromUtf8(c.shown));
    }
}

TEST(ShownNames, PaymentFieldsByTheirMethodAndKey)
{
    struct Case
    {
        const char *language, *code, *key, *label, *shown;
    };
    const Case cases[] = {
        {"en", "card", "reference", "Reference No", "Reference No"},
        {"ar", "card", "reference", "Reference No", "رقم المرجع"},
        {"ar", "upi", "reference", "UPI Ref No", "رقم مرجع UPI"},  // the same key names another value per method
        {"ar", "Card", "card_last4", "Last four", "آخر 4 أرقام من البطاقة"}, // by the keys, whatever the label says
        {"hi", "cash", "change_amount", "Change", "वापसी"},
        {"ar", "voucher", "reference", "Voucher No", "Voucher No"}, // a method the tables do not know
        {"ar", "card", "approval", "Approval", "Approval"},         // nor a value they do not know
        {"ar", "", "reference", "Reference No", "Reference No"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.code + " " + c.key);
        const ShownNamesLanguage screens(c.language);
        EXPECT_EQ(shownPaymentFieldLabel(QString::fromUtf8(c.code), QString::fromUtf8(c.key), QString::fromUtf8(c.label)),
                  QString::fromUtf8(c.shown));
    }
}

CountyModel shownNamesCountry(const char *iso, const char *name)
{
    CountyModel country;
    country.isoCode = QString::fromLatin1(iso);
    country.name = QString::fromUtf8(name);
    return country;
}

TEST(ShownNames, CountriesByTheirCode)
{
    struct Case
    {
        const char *language, *iso, *name, *shown;
    };
    const Case cases[] = {
        {"en", "SA", "Saudi Arabia", "Saudi Arabia"},           // English keeps the list's own names
        {"ar", "SA", "Saudi Arabia", "المملكة العربية السعودية"},
        {"hi", "IN", "India", "भारत"},
        {"ar", "XK", "Kosovo", "كوسوفو"},
        {"ar", "QQ", "Nowhere", "Nowhere"},                     // a code ICU has no name for
        {"ar", "", "Nameless", "Nameless"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.iso);
        const ShownNamesLanguage screens(c.language);
        EXPECT_EQ(shownCountryName(shownNamesCountry(c.iso, c.name)), QString::fromUtf8(c.shown));
    }
}

TEST(ShownNames, TheCountrySearchFindsEitherName)
{
    const ShownNamesLanguage screens("ar");
    CountryPickerController picker;
    picker.onInit();
    ASSERT_FALSE(picker.allCountries().isEmpty()) << "the countries asset was not read";
    const auto found = [&](const QString &text) {
        picker.search(text);
        QStringList codes;
        for (const CountyModel &country : picker.filteredCountries())
            codes.append(country.isoCode);
        return codes;
    };
    EXPECT_TRUE(found(QStringLiteral("السعودية")).contains(QStringLiteral("SA")));
    EXPECT_TRUE(found(QStringLiteral("saudi")).contains(QStringLiteral("SA")));
    EXPECT_TRUE(found(QStringLiteral("+966")).contains(QStringLiteral("SA")));
    // The rows carry the name to show beside the asset's own.
    picker.search(QStringLiteral("+966"));
    const QVariantMap row = picker.filteredForView().value(0).toMap();
    EXPECT_EQ(row.value(QStringLiteral("name")), QStringLiteral("Saudi Arabia"));
    EXPECT_EQ(row.value(QStringLiteral("shown_name")), QStringLiteral("المملكة العربية السعودية"));
}

// Whether names stand in the order a reader of the language looks them up.
::testing::AssertionResult inReadersOrder(const QStringList &names, const char *language)
{
    QCollator collator{QLocale(QString::fromLatin1(language))};
    for (qsizetype i = 1; i < names.size(); ++i)
        if (collator.compare(names.at(i - 1), names.at(i)) > 0)
            return ::testing::AssertionFailure() << names.at(i - 1).toStdString() << " before " << names.at(i).toStdString();
    return ::testing::AssertionSuccess();
}

// The dial codes' countries in Arabic, in the order of their Arabic names.
TEST(ShownNames, TheDialCodesCountriesAreListedByTheirShownNames)
{
    const ShownNamesLanguage screens("ar");
    CountryPickerController picker;
    picker.onInit();
    QStringList shown;
    for (const QVariant &row : picker.filteredForView())
        shown << row.toMap().value(QStringLiteral("shown_name")).toString();
    ASSERT_GT(shown.size(), 200);
    EXPECT_TRUE(inReadersOrder(shown, "ar"));
}

// The new store's country, state and type lists in the screens' language and in their
// readers' order; a country is found by its English name too.
TEST(ShownNames, TheNewStoresListsReadInTheScreensLanguage)
{
    static BackendClient unreachable(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    const ShownNamesLanguage screens("ar");
    StoredetailsController form{StoreOnboardingService(unreachable)};
    form.onInit();
    QStringList countries;
    QVariantMap saudi;
    for (const QVariant &entry : form.countriesForView()) {
        const QVariantMap row = entry.toMap();
        countries << row.value(QStringLiteral("name")).toString();
        if (row.value(QStringLiteral("iso_code")) == QStringLiteral("SA"))
            saudi = row;
    }
    ASSERT_GT(countries.size(), 200);
    EXPECT_TRUE(inReadersOrder(countries, "ar"));
    EXPECT_EQ(saudi.value(QStringLiteral("name")), QString::fromUtf8("المملكة العربية السعودية"));
    EXPECT_EQ(saudi.value(QStringLiteral("search_name")), QStringLiteral("Saudi Arabia"));

    form.setCountry(saudi.value(QStringLiteral("name")).toString(), QStringLiteral("SA"));
    EXPECT_EQ(form.selectedCountry(), QString::fromUtf8("المملكة العربية السعودية"));
    const QStringList states = form.states();
    EXPECT_TRUE(states.contains(QString::fromUtf8("الرياض"))) << states.join(", ").toStdString();
    EXPECT_FALSE(states.contains(QStringLiteral("Ar Riyad")));
    EXPECT_TRUE(inReadersOrder(states, "ar"));
    form.selectState(QString::fromUtf8("الرياض"));
    EXPECT_EQ(form.selectedState(), QString::fromUtf8("الرياض"));
    EXPECT_TRUE(StoredetailsController::storeTypes().contains(QString::fromUtf8("مخبز")));
}

TEST(ShownNames, PhoneNumbersReadLeftToRight)
{
    StoreFormat format;
    const QChar start(0x2066);
    const QChar end(0x2069);
    EXPECT_EQ(format.phone(QStringLiteral("+91")), start + QStringLiteral("+91") + end);
    EXPECT_EQ(format.phone(QStringLiteral("+966 *****4567")), start + QStringLiteral("+966 *****4567") + end);
    EXPECT_EQ(format.phone(QString()), QString());
}

} // namespace
