/*
 * Checks the bundled translation tables against English, then the lookup and parameter filling
 * that the application uses on them. The table tests want the same keys, key order and
 * placeholders in each language. The lookup tests first use a small translator built by hand, then
 * the bundled tables through trKey, Qt's own translate call and a QML binding. AppTranslations is
 * one shared instance whose language carries over from test to test, so the tests that switch it
 * use the TranslationsTest fixture.
 */
#include "core/translations/app_translations.h"
#include "core/utils/env_config.h"
#include "json/ordered_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using namespace orvek;

// Readable failure messages for texts in any script.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Restores the interface language a test changed, so tests stay independent.
class TranslationsTest : public ::testing::Test
{
protected:
    // Back to English because other tests count on it without setting it: FillsNamedParameters and
    // LanguageChangeRetranslatesQml both begin by comparing English texts.
    void TearDown() override { AppTranslations::instance().setLanguage(QStringLiteral("en")); }
};

// Gives the distinct placeholders of a text, "@" included: "from @from to @to" gives {@from, @to}.
// A set is used because translations may order their words differently, so neither position nor
// repetition matters. Digits end a name, so "@a1" would give "@a".
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression token(QStringLiteral("@[A-Za-z_]+"));
    QSet<QString> found;
    for (auto it = token.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// Reads the bundled JSON directly, since ordered_json keeps the keys as the file lists them where
// plain nlohmann::json would sort them. A file that cannot be opened gives an empty list;
// malformed JSON throws and fails the test.
std::vector<std::string> keysInFileOrder(const QString &language)
{
    QFile file(QStringLiteral(":/qt/qml/Orvek/core/translations/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto table = nlohmann::ordered_json::parse(file.readAll().toStdString());
    std::vector<std::string> keys;
    for (const auto &item : table.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace

TEST_F(TranslationsTest, EveryTableHoldsEveryEnglishKeyWithText)
{
    const auto &tables = AppTranslations::instance().keys();
    const auto english = tables.value(QStringLiteral("en"));
    // Without this floor an empty English table would leave nothing to look for, and the check for
    // missing keys would pass.
    ASSERT_GT(english.size(), 400);
    for (const QString &language : AppTranslations::languages()) {
        const auto table = tables.value(language);
        if (table.isEmpty()) {
            ADD_FAILURE() << "no table for " << language.toStdString();
            // Goes on to the next language, so that one absent table does not hide the faults of
            // the others.
            continue;
        }
        QStringList missing, extra;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            // value() gives an empty string for an absent key, so absent keys and blank texts end
            // up in the same list.
            if (table.value(it.key()).trimmed().isEmpty())
                missing.append(it.key());
        }
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (!english.contains(it.key()))
                extra.append(it.key());
        }
        // Sorted so that a failure message reads the same whatever order the table iterates in.
        missing.sort();
        extra.sort();
        EXPECT_TRUE(missing.isEmpty()) << language.toStdString() << " lacks text for: "
                                       << missing.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(extra.isEmpty()) << language.toStdString() << " has keys English lacks: "
                                     << extra.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(TranslationsTest, TablesListTheirKeysInTheSameOrder)
{
    const auto english = keysInFileOrder(QStringLiteral("en"));
    // Had the English file not been read, other unread files would compare equal to it.
    ASSERT_FALSE(english.empty());
    for (const QString &language : AppTranslations::languages()) {
        const auto keys = keysInFileOrder(language);
        // Stops at the first difference or at the end of the shorter list, so the lists are equal
        // only if both iterators reach their ends. With English a, b, c and a table a, c it stops
        // at b, which the message names. A table with additional keys after the last English one
        // is reported as "its end".
        const auto differs = std::mismatch(english.begin(), english.end(), keys.begin(), keys.end());
        EXPECT_TRUE(differs.first == english.end() && differs.second == keys.end())
            << language.toStdString() << " leaves the English order at "
            << (differs.first == english.end() ? "its end" : *differs.first);
    }
}

TEST_F(TranslationsTest, TranslationsKeepTheEnglishPlaceholders)
{
    const auto &tables = AppTranslations::instance().keys();
    const auto english = tables.value(QStringLiteral("en"));
    for (const QString &language : AppTranslations::languages()) {
        const auto table = tables.value(language);
        QStringList wrong;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            // Keys the table lacks are skipped here, as EveryTableHoldsEveryEnglishKeyWithText
            // reports them. The sets must be equal, so a placeholder that was added or misspelt is
            // caught as well as one that was dropped.
            if (table.contains(it.key()) && placeholders(table.value(it.key())) != placeholders(it.value()))
                wrong.append(it.key());
        }
        wrong.sort();
        EXPECT_TRUE(wrong.isEmpty()) << language.toStdString() << " changes the placeholders of: "
                                     << wrong.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(AppTranslatorTest, LooksUpLanguageCountryThenLanguageThenEnglishThenTheKey)
{
    AppTranslator translator;
    // Each key ends at a different step: "a" is in every table, "b" only in pt and en, "c" only in
    // en. There is deliberately no plain "de" table, so the locale "de" can only be answered by
    // de_AT.
    translator.addTable(QStringLiteral("en"), {{"a", "a-en"}, {"b", "b-en"}, {"c", "c-en"}});
    translator.addTable(QStringLiteral("pt"), {{"a", "a-pt"}, {"b", "b-pt"}});
    translator.addTable(QStringLiteral("pt_BR"), {{"a", "a-br"}});
    translator.addTable(QStringLiteral("de_AT"), {{"a", "a-at"}});

    struct Case
    {
        const char *locale;
        const char *key;
        const char *expected;
    };
    const Case cases[] = {
        {"", "a", "a"},              // no locale: the key itself
        {"pt_BR", "a", "a-br"},      // language_country
        {"pt-BR", "a", "a-br"},      // the same locale written with a dash
        {"pt_BR", "b", "b-pt"},      // then the language
        {"pt_BR", "c", "c-en"},      // then English
        {"pt_BR", "zz", "zz"},       // then the key itself
        {"pt_PT", "a", "a-pt"},      // a country without a table uses the language
        {"de", "a", "a-at"},         // a table whose language part matches
        {"fr", "b", "b-en"},         // a language without a table shows English
        {"fr", "zz", "zz"},
        {"en", "c", "c-en"},
    };
    for (const Case &c : cases) {
        translator.setLocale(QString::fromUtf8(c.locale));
        EXPECT_EQ(translator.lookup(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << "locale " << c.locale << ", key " << c.key;
    }
}

TEST_F(TranslationsTest, BundledTablesAnswerInTheCurrentLanguage)
{
    auto &translations = AppTranslations::instance();
    struct Case
    {
        const char *language;
        const char *key;
        const char *expected;
    };
    // The bundled tables follow the same fallbacks: "hi_IN" is answered in Hindi, "fr" in English,
    // and an empty language gives the raw key even though English has a text for it.
    const Case cases[] = {
        {"hi", "cancel", "रद्द करें"},
        {"ar", "cancel", "إلغاء"},
        {"ml", "cancel", "റദ്ദാക്കുക"},
        {"en", "cancel", "Cancel"},
        {"fr", "cancel", "Cancel"},
        {"hi_IN", "cancel", "रद्द करें"},
        {"hi", "no_such_key", "no_such_key"},
        {"", "cancel", "cancel"},
    };
    for (const Case &c : cases) {
        translations.setLanguage(QString::fromUtf8(c.language));
        EXPECT_EQ(trKey(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.language << " " << c.key;
        // QObject::tr and qsTr reach the same tables through the installed translator.
        EXPECT_EQ(QCoreApplication::translate("AnyView", c.key), QString::fromUtf8(c.expected))
            << c.language << " " << c.key;
    }
}

TEST_F(TranslationsTest, FillsNamedParameters)
{
    EXPECT_EQ(trParams(QStringLiteral("resend_in_seconds"), {{"seconds", "30"}}), QStringLiteral("Resend in 30 s"));
    EXPECT_EQ(trParams(QStringLiteral("delete_bill_conf"), {{"number", "42"}}),
              QStringLiteral("Are you sure you want to delete \"Bill #42\"?"));
    EXPECT_EQ(trParams(QStringLiteral("delete_range_summary"), {{"from", "1 Jan"}, {"to", "2 Feb"}}),
              QStringLiteral("Delete items from 1 Jan to 2 Feb (To exclusive)."));
    // A parameter the text does not name changes nothing; a placeholder without one stays.
    EXPECT_EQ(trParams(QStringLiteral("resend_in_seconds"), {{"minutes", "5"}}), QStringLiteral("Resend in @seconds s"));
    // Parameters apply in the order given.
    EXPECT_EQ(AppTranslations::fill(QStringLiteral("@a"), {{"a", "@b"}, {"b", "x"}}), QStringLiteral("x"));
    // In the first order "@a" becomes "@b" and then "x". Here "b" is applied first and finds
    // nothing, then "a" produces "@b", which is not gone over again.
    EXPECT_EQ(AppTranslations::fill(QStringLiteral("@a"), {{"b", "x"}, {"a", "@b"}}), QStringLiteral("@b"));
    // QML passes its parameters as an object.
    EXPECT_EQ(AppTranslations::instance().fillParams(QStringLiteral("Resend in @seconds s"), {{"seconds", 30}}),
              QStringLiteral("Resend in 30 s"));
    // A nameless parameter must not rewrite every "@" of the text.
    EXPECT_EQ(AppTranslations::fill(QStringLiteral("user@bank"), {{"", "x"}}), QStringLiteral("user@bank"));

    // The number opens the Hindi sentence: parameters are filled by name, wherever the translation
    // puts them.
    AppTranslations::instance().setLanguage(QStringLiteral("hi"));
    const QString hindi = trParams(QStringLiteral("otp_sent_to_via_whatsapp"), {{"phone", "+91 98765 43210"}});
    EXPECT_EQ(hindi, QStringLiteral("+91 98765 43210 पर व्हाट्सएप के माध्यम से ओटीपी भेजा गया"));
}

TEST_F(TranslationsTest, DeletePolicyNamesTheConfiguredSupportAddress)
{
    // The address comes from the configuration and is filled in by trKey itself, as the test
    // passes no parameters.
    EnvConfig::install({{QStringLiteral("SUPPORT_EMAIL"), QStringLiteral("help@shop.example")}});
    for (const QString &language : AppTranslations::languages()) {
        AppTranslations::instance().setLanguage(language);
        const QString policy = trKey(QStringLiteral("delete_policy_desc"));
        EXPECT_TRUE(policy.contains(QStringLiteral("help@shop.example"))) << language.toStdString();
        // The address could be present while a second placeholder stayed unfilled, so its absence
        // is checked separately.
        EXPECT_FALSE(policy.contains(u'@' + QStringLiteral("support_email"))) << language.toStdString();
    }
    // The fixture restores only the language, so the configuration has to be cleared here.
    EnvConfig::install({});
}

TEST_F(TranslationsTest, LanguageChangeRetranslatesQml)
{
    QQmlEngine engine;
    // The engine evaluates qsTr bindings again only when retranslate is called; without this
    // connection the label would stay "Cancel". Naming the engine as receiver ends the connection
    // when the engine is destroyed, while the shared AppTranslations lives on.
    QObject::connect(&AppTranslations::instance(), &AppTranslations::languageChanged, &engine,
                     &QQmlEngine::retranslate);
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property string label: qsTr(\"cancel\") }", QUrl());
    // create() hands ownership to the caller. The view is declared after the engine and the
    // component, so it is destroyed before them.
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();

    EXPECT_EQ(view->property("label").toString(), QStringLiteral("Cancel"));
    // Only the language changes; the view is neither rebuilt nor written to, so a new label must
    // come from the binding.
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(view->property("label").toString(), QStringLiteral("إلغاء"));
    AppTranslations::instance().setLanguage(QStringLiteral("ml"));
    EXPECT_EQ(view->property("label").toString(), QStringLiteral("റദ്ദാക്കുക"));
}
