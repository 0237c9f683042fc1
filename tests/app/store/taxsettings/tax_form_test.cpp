// The tax editor's field rules and how rates are written for the list and the form.
#include "store/models/tax_form.h"
#include "core/translations/app_translations.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Each row runs both checks, and they judge independently: a row with both fields blank expects
// both messages.
TEST(TaxForm, FieldChecks)
{
    struct Case
    {
        const char *name;
        const char *rate;
        const char *nameMessage;
        const char *rateMessage;
    };
    // Names made only of invisible characters count as blank. For rates, text that gives no finite
    // number of zero or more gets the number message, and a finite one above 100 gets the range
    // message. So 1e999, which overflows a double, differs from 1e308, which still fits. 100.00001
    // rounds to 100.0000 at four decimals and passes, while 100.001 stays above 100.
    const Case cases[] = {
        {"GST 5", "5", "", ""},
        {"  VAT  ", "0", "", ""},
        {"", "", "Please enter tax name", "Please enter tax rate"},
        {"   ", "   ", "Please enter tax name", "Please enter tax rate"},
        {"\u200B\u00A0\u2060", "5", "Please enter tax name", ""},
        {"\u3164", "5", "Please enter tax name", ""},
        {"x", "12.5", "", ""},
        {"x", " 7 ", "", ""},
        {"x", "-1", "", "Enter a valid non-negative number"},
        {"x", "-0.5", "", "Enter a valid non-negative number"},
        {"x", "abc", "", "Enter a valid non-negative number"},
        {"x", "nan", "", "Enter a valid non-negative number"},
        {"x", "inf", "", "Enter a valid non-negative number"},
        {"x", "1e999", "", "Enter a valid non-negative number"},
        {"x", "100", "", ""},
        {"x", "100.00001", "", ""}, // beyond the four decimals a rate keeps
        {"x", "100.001", "", "Enter a rate from 0 to 100"},
        {"x", "1500", "", "Enter a rate from 0 to 100"},
        {"x", "1e308", "", "Enter a rate from 0 to 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.rate);
        EXPECT_EQ(taxform::nameMessage(QString::fromUtf8(c.name)), QString::fromUtf8(c.nameMessage));
        EXPECT_EQ(taxform::rateMessage(QString::fromUtf8(c.rate)), QString::fromUtf8(c.rateMessage));
    }
    // A tax's name is held to the bound a tax takes, whatever the language shows.
    EXPECT_EQ(taxform::nameMessage(QString(40, u'T')), QString());
    // One letter past the 40 just accepted. The expected text comes from the same lookup with its
    // max filled in, so it does not depend on the wording.
    EXPECT_EQ(taxform::nameMessage(QString(41, u'T')),
              trParams(QStringLiteral("name_too_long"), {{QStringLiteral("max"), QStringLiteral("40")}}));
}

TEST(TaxForm, IntegerTextStaysAnIntegerDecimalTextADecimal)
{
    const auto whole = taxform::parseRate(QStringLiteral(" 18 "));
    ASSERT_TRUE(whole);
    // The type is checked as well as the value, because toLongLong would also turn a double 18.0
    // into 18 and hide the difference.
    EXPECT_EQ(whole->typeId(), QMetaType::LongLong);
    EXPECT_EQ(whole->toLongLong(), 18);
    const auto decimal = taxform::parseRate(QStringLiteral("2.5"));
    ASSERT_TRUE(decimal);
    EXPECT_EQ(decimal->typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(decimal->toDouble(), 2.5);
}

// The form shows 5 as "5.0" and the list as "5.00". Zero is a real rate and is written out, while
// a missing rate leaves the field empty and puts a dash in the list.
TEST(TaxForm, RateTexts)
{
    struct Case
    {
        std::optional<double> rate;
        const char *field;
        const char *list;
    };
    const Case cases[] = {
        {5.0, "5.0", "5.00"},
        {12.5, "12.5", "12.50"},
        {0.0, "0.0", "0.00"},
        {0.1, "0.1", "0.10"},
        {std::nullopt, "", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(taxform::rateFieldText(c.rate), QString::fromUtf8(c.field));
        EXPECT_EQ(taxform::rateListText(c.rate), QString::fromUtf8(c.list));
    }
}

} // namespace
