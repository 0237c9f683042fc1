// The main menu's tiles in every language at a desktop and a phone width: no tile's
// title is cut short. The settings category of a store in Saudi Arabia holds the
// longest titles (the e-invoicing entry among them).
#include "core/translations/app_translations.h"
#include "home/screens/menu/models/menu_catalogue.h"
#include "support/qml_view_host.h"
#include "support/untranslated_texts.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

QVariantMap expandedCategory(const QString &title)
{
    for (const MenuCategory &category : filteredMenuCategories([](const QString &) { return true; }, "SA")) {
        if (category.title == title) {
            QVariantMap shown = category.toVariant();
            shown[QStringLiteral("expanded")] = true;
            return shown;
        }
    }
    return {};
}

TEST(MenuTileTitles, NoTitleIsCutInAnyLanguageOnADesktopOrAPhone)
{
    const QVariantMap settings = expandedCategory(QStringLiteral("settings_cat"));
    ASSERT_FALSE(settings.isEmpty());
    struct Size
    {
        int width, height;
    };
    for (const char *language : {"en", "ar", "hi", "ml"}) {
        const ScreensInLanguage screens{QString::fromLatin1(language)};
        for (const Size size : {Size{1280, 728}, Size{420, 860}}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 wide").arg(QLatin1String(language)).arg(size.width).toStdString());
            QmlViewHost host;
            host.window.resize(size.width, size.height);
            ASSERT_TRUE(host.show(QStringLiteral("home/screens/menu/views/MenuCategoryCard.qml"),
                                  {{QStringLiteral("category"), settings}}))
                << host.error.toStdString();
            // As the menu lays its cards out: the page less its margins.
            host.view->setSize(QSizeF(size.width - 32, host.view->implicitHeight()));
            host.settle();
            ASSERT_EQ(host.itemsNamed(QStringLiteral("menuItem:ZATCA Integration")).size(), 1);
            const auto titles = host.itemsNamed(QStringLiteral("menuItemTitle"));
            ASSERT_EQ(titles.size(), settings.value(QStringLiteral("items")).toList().size());
            for (const QQuickItem *title : titles) {
                EXPECT_FALSE(title->property("truncated").toBool()) << title->property("text").toString().toStdString();
                EXPECT_GT(title->width(), 0);
            }
            EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
            if (const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR"); !folder.isEmpty())
                host.window.grabWindow().save(
                    QStringLiteral("%1/menu-settings-%2-%3.png").arg(folder, QLatin1String(language)).arg(size.width));
        }
    }
}

} // namespace
} // namespace orvek::test
