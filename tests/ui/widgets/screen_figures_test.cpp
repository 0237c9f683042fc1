// Figures a screen writes itself (a code's countdown) and figures typed into it (a bill
// discount) come in the digits of the screen's other figures: Arabic-Indic on an Arabic
// screen, as its amounts and counts are. (The report's date fields: the Arabic journey.)
#include "core/utils/countdown.h"
#include "support/qml_view_host.h"
#include "support/untranslated_texts.h"

#include <QTest>
#include <gtest/gtest.h>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

bool hasLatinDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

TEST(ScreenFigures, ACountdownAndATypedDiscountInArabicDigits)
{
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    QmlViewHost host;

    Countdown countdown(29);
    ASSERT_NE(host.show(QStringLiteral("widgets/ResendRow.qml"), {{"countdown", QVariant::fromValue(&countdown)}}), nullptr)
        << host.error.toStdString();
    host.settle();
    const QString counting = host.view->property("countingText").toString();
    EXPECT_TRUE(counting.contains(QString::fromUtf8("٢٩"))) << counting.toStdString();
    EXPECT_FALSE(hasLatinDigit(counting)) << counting.toStdString();

    ASSERT_NE(host.show(QStringLiteral("sales/screens/billing/views/DiscountDialog.qml"), {}), nullptr)
        << host.error.toStdString();
    host.window.show();
    host.settle();
    QQuickItem *value = QmlViewHost::firstNamed(host.view, QStringLiteral("discountValue"));
    ASSERT_NE(value, nullptr);
    value->forceActiveFocus();
    for (const char key : std::string("12.5"))
        QTest::keyClick(&host.window, key);
    host.settle();
    EXPECT_EQ(value->property("text").toString(), QString::fromUtf8("١٢٫٥"));
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
