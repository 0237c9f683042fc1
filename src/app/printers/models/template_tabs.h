#pragma once

#include "core/record_list_model.h"
#include "printers/models/print_template_model.h"

namespace orvek {

// One card of the template list: a store template or a global one, by its
// position in the controller's list of that kind.
struct TemplateCard
{
    bool isGlobal = false;
    int index = 0;
    QString title;
    bool isDraft = false;

    friend bool operator==(const TemplateCard &, const TemplateCard &) = default;
};

struct TemplateTabs
{
    QList<TemplateCard> live;
    QList<TemplateCard> draft;
};

// A global template's name in the screens' language.
QString shownTemplateName(const GlobalPrinterTemplatesModel &shared);

// "Live": the live store templates, then the global templates whose key no store
// template uses (a draft hides its global too). "Draft": the store templates that
// are not live. A store template's title is the name of the global of its key.
TemplateTabs splitTemplateTabs(const QList<PrintTemplateModel> &store,
                               const QList<GlobalPrinterTemplatesModel> &global);

// The cards of one tab.
class TemplateCardListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by PrintTemplatesController")
public:
    enum Role { TitleRole = Qt::UserRole + 1, IsGlobalRole, IsDraftRole };

    using RecordListModel::RecordListModel;

    void setCards(QList<TemplateCard> cards) { resetRecords(cards_, std::move(cards)); }
    const QList<TemplateCard> &cards() const { return cards_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return int(cards_.size()); }

private:
    QList<TemplateCard> cards_;
};

} // namespace orvek
