// The sales keypad's tooltips: each key says what it is, in the interface language,
// and follows a change of language while the sales screen stays open.
#include "billing_fixture.h"

#include "core/translations/app_translations.h"
#include "sales/screens/billing/models/keypad_keys.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

class KeypadTooltips : public BillingFixture
{
protected:
    void TearDown() override
    {
        AppTranslations::instance().setLanguage(QStringLiteral("en"));
        BillingFixture::TearDown();
    }

    // What the key's tooltip shows, as the key's view asks for it.
    QString tooltipOf(const char *key) const
    {
        return KeypadKeys().tooltip(QString::fromUtf8(key), billing->keypad()->keyTooltips());
    }
};

TEST_F(KeypadTooltips, EachKeySaysWhatItIsInTheScreensLanguage)
{
    struct Case
    {
        const char *language;
        const char *key;
        const char *tooltip;
    };
    const Case cases[] = {
        {"en", "*", "Multiply"},  {"en", "1", "One"},      {"en", "0", "Zero"},       {"en", "\u20B9", "Currency"},
        {"en", "ESCAPE", "Clear"}, {"en", "\u232B", "Backspace"}, {"en", ".", "Decimal point"}, {"en", "+", "Add"},
        {"en", "=", "Equals"},    {"en", "-", "Subtract"}, {"en", "%", "Percent"},
        {"ar", "*", "ضرب"},       {"ar", "1", "واحد"},     {"hi", "1", "एक"},         {"ml", "1", "ഒന്ന്"},
        {"en", "x", "x"}, // a key string with no tooltip of its own shows itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        AppTranslations::instance().setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(tooltipOf(c.key), QString::fromUtf8(c.tooltip));
    }
}

TEST_F(KeypadTooltips, EveryKeyOfTheKeypadIsTranslatedInEveryLanguage)
{
    QStringList keys{QStringLiteral("*"), QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("=")};
    for (const QVariant &row : KeypadKeys().rows())
        keys << row.toStringList();
    ASSERT_EQ(keys.size(), 19);
    for (const QString &language : AppTranslations::languages()) {
        AppTranslations::instance().setLanguage(language);
        const QVariantMap tooltips = billing->keypad()->keyTooltips();
        for (const auto &[key, labelKey] : KeypadKeys::tooltipKeys()) {
            SCOPED_TRACE((language + u' ' + key).toStdString());
            EXPECT_TRUE(keys.contains(key));
            // A text of the table, not the label key standing in for a missing one.
            EXPECT_NE(tooltips.value(key).toString(), labelKey);
            EXPECT_FALSE(tooltips.value(key).toString().isEmpty());
        }
        for (const QString &key : keys)
            EXPECT_TRUE(tooltips.contains(key)) << qPrintable(language + u' ' + key);
    }
}

TEST_F(KeypadTooltips, ALanguageChangeIsAnnounced)
{
    QSignalSpy changed(billing->keypad(), &OrderKeypad::keyTooltipsChanged);
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(tooltipOf("*"), QStringLiteral("ضرب"));
}

} // namespace
