/*
 * Sorts printer templates into a live and a draft tab and serves one tab's cards to QML.
 * splitTemplateTabs names its cards through shownTemplateName and keeps only a position into the
 * list each came from, so cards fit just the lists they were split from. TemplateCardListModel
 * then exposes a card's title and flags by role, while C++ callers reach the position through
 * cards().
 */
#include "printers/models/template_tabs.h"

#include "core/translations/app_translations.h"

#include <QSet>

namespace orvek {

QString shownTemplateName(const GlobalPrinterTemplatesModel &shared)
{
    // The system's own templates, by their key: a template the store's backend adds
    // later shows as it is named.
    const QString key = shared.keyText();
    if (key == u"bill_default")
        return trKey("template_name_bill");
    if (key == u"refund_default")
        return trKey("template_name_refund");
    if (key == u"guest_bill_default")
        return trKey("template_name_guest_bill");
    if (key == u"kot_default")
        return trKey("template_name_kot");
    if (key == u"xreport_default")
        return trKey("template_name_xreport");
    if (key == u"zreport_default")
        return trKey("template_name_zreport");
    return shared.nameText();
}

TemplateTabs splitTemplateTabs(const QList<PrintTemplateModel> &store,
                               const QList<GlobalPrinterTemplatesModel> &global)
{
    // With store templates kot_default (active) and bill_default (inactive) and globals kot, bill
    // and refund, live gets store card 0 and global card 2, and draft gets store card 1.
    QSet<QString> usedKeys;
    for (const auto &record : store)
        if (record.templateKey)
            usedKeys.insert(*record.templateKey);
    const auto titleOf = [&global](const PrintTemplateModel &record) {
        // Two missing keys would compare equal, so a record without a key is ruled out first; it
        // ends with an empty title.
        for (const auto &shared : global)
            if (record.templateKey && shared.key == record.templateKey)
                return shownTemplateName(shared);
        return QString();
    };
    TemplateTabs tabs;
    for (int i = 0; i < store.size(); ++i) {
        // A template that has no active flag counts as a draft.
        const bool live = store[i].isActive.value_or(false);
        (live ? tabs.live : tabs.draft).append(TemplateCard{false, i, titleOf(store[i]), !live});
    }
    for (int i = 0; i < global.size(); ++i)
        if (!global[i].key || !usedKeys.contains(*global[i].key))
            tabs.live.append(TemplateCard{true, i, shownTemplateName(global[i]), false});
    return tabs;
}

QVariant TemplateCardListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const TemplateCard &card = cards_.at(index.row());
    switch (role) {
    case TitleRole:
        return card.title;
    case IsGlobalRole:
        return card.isGlobal;
    case IsDraftRole:
        return card.isDraft;
    default:
        return {};
    }
}

QHash<int, QByteArray> TemplateCardListModel::roleNames() const
{
    return {{TitleRole, "title"}, {IsGlobalRole, "isGlobal"}, {IsDraftRole, "isDraft"}};
}

} // namespace orvek
