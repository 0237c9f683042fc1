/*
 * Checks that texts holding an ampersand are drawn unchanged on buttons and in pickers, although
 * Qt Quick Controls reads a single ampersand in a control's text as a mnemonic mark. Single
 * controls are built from a line of QML and read back through test::shownControlText, while
 * pickers are opened in a window whose visible buttons are searched. A counter-check on an
 * unescaped Button shows that the probe reads what is drawn. Each test has its own engine and
 * problem log, but the language belongs to a shared instance, which the picker test switches and
 * sets back.
 */
#include "app_startup.h"
#include "core/translations/app_translations.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_problem_log.h"
#include "support/shown_control_text.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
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
        // The control is built from source on each call, so `control` and `binding` go into the
        // QML unescaped, while `text` travels as a property and needs no quoting.
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Orvek\n") + control
                              + " { property string given\n " + binding + " }",
                          QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("given"), text}}));
        auto *item = qobject_cast<QQuickItem *>(object.get());
        // QML that does not compile, or a root that is not an item, ends here. The empty optional
        // equals no string, so the caller's comparison fails as well.
        if (!item) {
            ADD_FAILURE() << qPrintable(component.errorString());
            return std::nullopt;
        }
        return test::shownControlText(item);
    }

    // Declared before the log, which is constructed with it and, members being destroyed in
    // reverse order, goes first.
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
            // Texts without an ampersand look the same escaped or not, so they would only cost
            // time.
            if (!it.value().contains(u'&'))
                continue;
            SCOPED_TRACE(qPrintable(language + u' ' + it.key()));
            ++checked;
            // Each control is built anew for each text. A null result also counts as a difference,
            // so a control that cannot be read does not pass.
            for (const char *control : {"Button", "TabButton", "MenuItem", "ItemDelegate"})
                EXPECT_EQ(drawn(control, "text: AppTranslations.controlText(given)", it.value()), it.value())
                    << control;
        }
    }
    // Without this count the test would pass with nothing compared once the tables lost their last
    // ampersand.
    EXPECT_GT(checked, 0) << "the tables hold no text with an ampersand any more";
    EXPECT_TRUE(log.problems().isEmpty()) << qPrintable(log.problems().join(u'\n'));
}

TEST_F(ControlTextTest, ProbeSeesTheAmpersandAPlainButtonHides)
{
    // The check above would pass on anything if the probe read the text given, not drawn.
    const QString text = QStringLiteral("Verify & Continue");
    // The raw binding leaves out AppTranslations.controlText, so the ampersand is taken as a
    // mnemonic mark and drops out of what is drawn.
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
    // BusyButton gets the raw label and has to do its own escaping; Button gets it through
    // controlText. "Fish && Chips & Co" mixes a pair, which mnemonic handling would shrink to one,
    // with a single ampersand, which it would swallow.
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

// Names a shop stores (categories, taxes, portions) reach the screens unchanged: a
// picker row or a tile shows "Dates & Sweets", not "Dates _Sweets", in every language.
TEST_F(ControlTextTest, StoredNamesShowTheirAmpersandsInPickers)
{
    struct Case
    {
        const char *name;
        const char *picker; // QML of the picker; "given" is the stored name, "shown" opens it
    };
    const Case pickers[] = {
        {"category picker",
         "ProductSelectionSheet { parent: Overlay.overlay; items: [{id: \"c1\", label: given}]; "
         "Component.onCompleted: open() }"},
        {"portion tiles", "PortionPickerSheet { choices: [{label: given, price: null}] }"},
        {"portion tiles with a price", "PortionPickerSheet { choices: [{label: given, price: \"12.50\"}] }"},
    };
    const char *names[] = {"Dates & Sweets", "R&D && QA", "&", "Fish & Chips & Co", "تمور & حلويات"};
    // setLanguage acts on the instance the whole process shares, so the language found here is
    // kept for the end of the test.
    const QString before = AppTranslations::instance().language();
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        AppTranslations::instance().setLanguage(language);
        for (const auto &picker : pickers) {
            for (const char *name : names) {
                SCOPED_TRACE(qPrintable(language + u' ' + QString::fromUtf8(picker.name) + u' ' + QString::fromUtf8(name)));
                QQmlComponent component(&engine);
                // The pickers need a real window: a sheet opens on the window's overlay, which a
                // lone item does not have.
                component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Orvek\n"
                                             "Window { width: 420; height: 860; visible: true; property string given\n")
                                      + picker.picker + " }",
                                  QUrl());
                std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("given"), QString::fromUtf8(name)}}));
                auto *window = qobject_cast<QQuickWindow *>(object.get());
                ASSERT_NE(window, nullptr) << qPrintable(component.errorString());
                const QString stored = QString::fromUtf8(name);
                QStringList drawn;
                const auto collect = [&] {
                    drawn.clear();
                    // A lambda cannot name itself, hence the std::function for the recursion. A
                    // hidden item ends its branch, so buttons of closed or unused parts are not
                    // counted as drawn.
                    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                        if (!item->isVisible())
                            return;
                        // The check goes by class name, which takes in derived buttons without a
                        // private Qt header.
                        if (item->inherits("QQuickAbstractButton"))
                            if (const auto shown = test::shownControlText(item))
                                drawn.append(*shown);
                        for (auto *child : item->childItems())
                            walk(child);
                    };
                    walk(window->contentItem());
                    return !drawn.isEmpty();
                };
                // Polled until it holds, and each round collects afresh because the sheet and its
                // rows may appear some time after the window.
                const auto showsStored = [&] {
                    collect();
                    return std::any_of(drawn.cbegin(), drawn.cend(), [&](const QString &text) {
                        // A tile may put further lines, such as a price, under the name. The line
                        // break in the prefix keeps a longer name that merely starts the same from
                        // matching.
                        return text == stored || text.startsWith(stored + u'\n');
                    });
                };
                EXPECT_TRUE(QTest::qWaitFor(showsStored)) << "drawn: " << qPrintable(drawn.join(u'|'));
            }
        }
    }
    AppTranslations::instance().setLanguage(before);
    EXPECT_TRUE(log.problems().isEmpty()) << qPrintable(log.problems().join(u'\n'));
}

} // namespace
