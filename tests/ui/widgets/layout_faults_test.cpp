// Rows and columns give the room left over to the item that asks for it. A layout nested
// in another one is only as large as its largest child that cannot grow, so a column of
// labels asked to fill a row gets nothing: the row spreads its items instead, and the
// labels of rows one under the other no longer line up. A line squeezed by its row
// elides or wraps, or it is drawn over what stands beside it.
#include "support/layout_faults.h"
#include "support/qml_view_host.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using orvek::test::QmlViewHost;
using orvek::test::layoutFaults;

namespace {

struct Arrangement
{
    const char *name;
    const char *qml;
    bool faulty;
};

class LayoutFaults : public ::testing::TestWithParam<Arrangement>
{
};

// The check the journeys make on every page they press on: it must tell each fault
// from its mended form.
TEST_P(LayoutFaults, TheCheckTellsEachFaultFromItsMendedForm)
{
    QmlViewHost host;
    QQuickItem *probe = host.showSource(GetParam().qml);
    ASSERT_NE(probe, nullptr) << qPrintable(host.error);
    host.settle();
    const QStringList faults = layoutFaults(probe);
    EXPECT_EQ(!faults.isEmpty(), GetParam().faulty) << qPrintable(faults.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, LayoutFaults,
    ::testing::Values(
        Arrangement{"ColumnOfLabelsAskedToFillARow", R"(
RowLayout {
    width: 360
    Label { text: "icon" }
    ColumnLayout { Layout.fillWidth: true; Label { text: "Title" } Label { text: "Subtitle" } }
    Button { text: "Add" }
})", true},
        Arrangement{"ColumnWhoseLabelFills", R"(
RowLayout {
    width: 360
    Label { text: "icon" }
    ColumnLayout { Layout.fillWidth: true; Label { Layout.fillWidth: true; text: "Title" } Label { text: "Subtitle" } }
    Button { text: "Add" }
})", false},
        // The row itself is then no wider than what it holds.
        Arrangement{"RowAroundAColumnOfLabelsInAColumn", R"(
ColumnLayout {
    width: 360
    RowLayout { ColumnLayout { Layout.fillWidth: true; Label { text: "Opened at" } } Label { text: "Sequence" } }
})", true},
        Arrangement{"RowAroundAColumnWhoseLabelFillsInAColumn", R"(
ColumnLayout {
    width: 360
    RowLayout { ColumnLayout { Layout.fillWidth: true; Label { Layout.fillWidth: true; text: "Opened at" } } Label { text: "Sequence" } }
})", false},
        Arrangement{"RowThatAsksNothingOfItsRoom", R"(
ColumnLayout {
    width: 360
    RowLayout { Layout.alignment: Qt.AlignHCenter; Label { text: "Opened at" } Label { text: "Sequence" } }
})", false},
        Arrangement{"FillerWithMarginsThatTakeTheRest", R"(
RowLayout {
    width: 360
    Label { Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16; text: "Title" }
})", false},
        // A line squeezed by the buttons beside it is drawn under them.
        Arrangement{"LineSqueezedByItsRow", R"(
RowLayout {
    width: 200
    Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "17 Dec 2026, 10:30 am" }
    Button { Layout.preferredWidth: 150; text: "KOT" }
})", true},
        Arrangement{"SqueezedLineThatElides", R"(
RowLayout {
    width: 200
    Label { Layout.fillWidth: true; Layout.minimumWidth: 0; text: "17 Dec 2026, 10:30 am"; elide: Text.ElideRight }
    Button { Layout.preferredWidth: 150; text: "KOT" }
})", false}),
    [](const ::testing::TestParamInfo<Arrangement> &info) { return std::string(info.param.name); });

// The floor plan's sheet and the products' add menu: each row's texts start where the
// row's icon ends, the same in every row, and take the rest of the row.
TEST(SheetRows, TextsTakeTheRowAfterTheIcon)
{
    QmlViewHost host;
    QQuickItem *probe = host.showSource(R"(
Item {
    anchors.fill: parent
    ColumnLayout {
        width: parent.width
        AddMenuEntry { objectName: "entry"; Layout.fillWidth: true; iconName: "add"; title: "Add Product"; subtitle: "One product" }
        AddMenuEntry { objectName: "entry"; Layout.fillWidth: true; iconName: "upload"; title: "Bulk Upload"; subtitle: "A file of them" }
    }
    FloorPlanSheet {
        objectName: "sheet"
        actions: [{name: "floor", icon: "add", title: "New Floor", subtitle: "Create a new floor level"},
                  {name: "table", icon: "add", title: "New Table", subtitle: "Add a table to the selected floor"}]
    }
})");
    ASSERT_NE(probe, nullptr) << qPrintable(host.error);
    host.settle();
    QObject *sheet = probe->findChild<QObject *>(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    QList<QQuickItem *> rows;
    QmlViewHost::collectNamed(host.window.contentItem(), QStringLiteral("entry"), rows);
    QmlViewHost::collectNamed(host.window.contentItem(), QStringLiteral("sheetAction_floor"), rows);
    QmlViewHost::collectNamed(host.window.contentItem(), QStringLiteral("sheetAction_table"), rows);
    ASSERT_EQ(rows.size(), 4);
    host.settle();

    const QStringList faults = layoutFaults(host.window.contentItem());
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
    QList<qreal> textStarts;
    for (QQuickItem *row : rows) {
        auto *content = row->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(content, nullptr);
        const QList<QQuickItem *> parts = content->childItems();
        ASSERT_GE(parts.size(), 2);
        const QQuickItem *texts = parts.at(1);
        textStarts.append(texts->mapToScene(QPointF(0, 0)).x() - row->mapToScene(QPointF(0, 0)).x());
        EXPECT_LT(texts->x(), 60) << "the texts stand just after the icon";
    }
    EXPECT_EQ(textStarts.at(0), textStarts.at(1));
    EXPECT_EQ(textStarts.at(2), textStarts.at(3));
}


struct WeekdayCase
{
    const char *name;
    const char *locale;
    int width;
    bool narrowNames;
};

class WeekdayNames : public ::testing::TestWithParam<WeekdayCase>
{
};

// A calendar's day names fit their columns: short names where they fit, else a letter each.
TEST_P(WeekdayNames, FitTheirColumns)
{
    const WeekdayCase &c = GetParam();
    QmlViewHost host;
    QQuickItem *probe = host.showSource(QStringLiteral("WeekdayNamesRow { width: %1; locale: Qt.locale(\"%2\") }")
                                            .arg(c.width)
                                            .arg(QLatin1String(c.locale))
                                            .toUtf8());
    ASSERT_NE(probe, nullptr) << qPrintable(host.error);
    host.settle();
    const QList<QQuickItem *> names = host.itemsNamed(QStringLiteral("weekdayName"));
    ASSERT_EQ(names.size(), 7);
    const QLocale locale(QLatin1String(c.locale));
    for (QQuickItem *name : names) {
        const QString shown = name->property("text").toString();
        bool known = false;
        for (int day = 1; day <= 7; ++day)
            known = known || shown == locale.dayName(day, c.narrowNames ? QLocale::NarrowFormat : QLocale::ShortFormat);
        EXPECT_TRUE(known) << qPrintable(shown);
    }
    const QStringList faults = layoutFaults(probe);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Calendars, WeekdayNames,
                         ::testing::Values(WeekdayCase{"EnglishOnAPhone", "en_GB", 280, false},
                                           WeekdayCase{"ArabicOnAPhone", "ar", 280, true},
                                           WeekdayCase{"ArabicOnADesk", "ar", 900, false}),
                         [](const ::testing::TestParamInfo<WeekdayCase> &info) { return std::string(info.param.name); });

} // namespace
