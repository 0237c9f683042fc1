/*
 * Turns the plain rules of templatewidgets and blocksheets into values QML can read, as QVariant
 * maps, lists and numbers. The catalogue methods walk the rows of the model passed in and return
 * an empty list when it is null; the rest convert or forward their arguments. No state is kept
 * between calls, so they can run in any order.
 */
#include "template_widgets.h"

#include "block_sheet_rules.h"
#include "printers/screens/create_print_template/models/catalog_rows_model.h"
#include "template_widget_rules.h"

#include <limits>

namespace orvek {

QVariantList TemplateWidgets::catalogGroups(CatalogRowsModel *catalog) const
{
    QVariantList groups;
    if (!catalog)
        return groups;
    const auto &rows = catalog->blocks();
    // Each index in a group refers to the ungrouped list, so grouping and the lookups below must
    // use the same rows. The index travels along as "row" so the view can name the entry after
    // sorting.
    for (const auto &group : templatewidgets::catalogGroups(rows)) {
        QVariantList entries;
        for (int row : group.rows)
            entries.append(QVariantMap{{QStringLiteral("row"), row},
                                       {QStringLiteral("title"), templatewidgets::catalogEntryTitle(rows.at(row))},
                                       {QStringLiteral("subtitle"), rows.at(row).keyText()}});
        groups.append(QVariantMap{{QStringLiteral("name"), group.name}, {QStringLiteral("entries"), entries}});
    }
    return groups;
}

QVariantList TemplateWidgets::variableChips(CatalogRowsModel *catalog, const QString &query) const
{
    QVariantList chips;
    if (!catalog)
        return chips;
    for (const auto &row : catalog->fields()) {
        if (!templatewidgets::variableMatches(row, query))
            continue;
        // An empty label marks a field row that names nothing: it still shows, as "(unknown)", but
        // with choosable false.
        const QString label = templatewidgets::variableChipLabel(row);
        chips.append(QVariantMap{{QStringLiteral("label"), label.isEmpty() ? QStringLiteral("(unknown)") : label},
                                 {QStringLiteral("choosable"), !label.isEmpty()}});
    }
    return chips;
}

QVariantMap TemplateWidgets::insertVariable(const QString &text, int selectionStart, int selectionEnd,
                                            const QString &variable) const
{
    const auto inserted = templatewidgets::insertVariableToken(text, selectionStart, selectionEnd, variable);
    return {{QStringLiteral("text"), inserted.text}, {QStringLiteral("caret"), inserted.caret}};
}

QVariant TemplateWidgets::wholeNumber(const QString &text) const
{
    const auto number = blocksheets::parseWholeNumber(text);
    // The range is checked before narrowing: a parsed 3000000000 exceeds 2147483647 and yields an
    // invalid QVariant, which QML sees as undefined, rather than a wrapped number.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return {};
    return int(*number);
}

QString TemplateWidgets::dividerChar(const QString &fieldText) const
{
    return blocksheets::dividerChar(fieldText);
}

int TemplateWidgets::previewFontSize(double panelWidth) const
{
    return templatewidgets::previewFontSize(panelWidth);
}

bool TemplateWidgets::showsTwoPanes(double bodyWidth) const
{
    return templatewidgets::showsTwoPanes(bodyWidth);
}

} // namespace orvek
