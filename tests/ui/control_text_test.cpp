#include "app_startup.h"
#include "core/translations/app_translations.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_problem_log.h"
#include "support/shown_control_text.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

using namespace orvek;

namespace {

// Controls of the application's module and of Qt Quick Controls, each given a text that
// holds an ampersand the way the application's views hand it over.
class ControlTextTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareQmlEngine(engine); }

    // The text `control` draws once `text` is handed to it by the QML binding `binding`
    // (which reads the property "given").
    std::optional<QString> drawn(const char *control, const char *binding, const QString &text)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Orvek\n") + control
                              + " { property string given\n " + binding + " }",
                          QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("given"), text}}));
        auto *item = qobject_cast<QQuickItem *>(object.get());
        if (!item) {
            ADD_FAILURE() << qPrintable(component.errorString());
            return std::nullopt;
        }
        return test::shownControlText(item);
    }

    QQmlEngine engine;
    test::QmlProblemLog log{engine};
};

TEST_F(ControlTextTest, TranslatedTextsWithAmpersandsShowOnButtons)
{
    const auto &tables = AppTranslations::instance().keys();
    int checked = 0;
    for (const QString &language : AppTranslations::languages()) {
        const auto &table = tables.value(language);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (!it.value().contains(u'&'))
                continue;
            SCOPED_TRACE(qPrintable(language + u' ' + it.key()));
            ++checked;
            for (const char *control : {"Button", "TabButton", "MenuItem", "ItemDelegate"})
                EXPECT_EQ(drawn(control, "text: AppTranslations.controlText(given)", it.value()), it.value())
                    << control;
        }
    }
    EXPECT_GT(checked, 0) << "the tables hold no text with an ampersand any more";
    EXPECT_TRUE(log.problems().isEmpty()) << qPrintable(log.problems().join(u'\n'));
}

TEST_F(ControlTextTest, ProbeSeesTheAmpersandAPlainButtonHides)
{
    // The check above would pass on anything if the probe read the text given, not drawn.
    const QString text = QStringLiteral("Verify & Continue");
    const auto shown = drawn("Button", "text: given", text);
    ASSERT_TRUE(shown.has_value());
    EXPECT_NE(*shown, text);
    EXPECT_FALSE(shown->contains(u'&'));
}

TEST_F(ControlTextTest, SharedButtonsShowTheirLabelsAsGiven)
{
    struct Case
    {
        const char *control;
        const char *binding;
        const char *text;
    };
    const Case cases[] = {
        {"BusyButton", "label: given", "Verify & Delete Account"},
        {"BusyButton", "label: given", "Fish && Chips & Co"},
        {"BusyButton", "label: given", "&"},
        {"Button", "text: AppTranslations.controlText(given)", "R&D && QA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(drawn(c.control, c.binding, QString::fromUtf8(c.text)), QString::fromUtf8(c.text));
    }
}

} // namespace
