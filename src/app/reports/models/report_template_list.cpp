/*
 * Serves the report templates to views as rows with a shown name and a key, replacing the whole
 * list each time a new set is given.
 */
#include "reports/models/report_template_list.h"

#include "core/translations/app_translations.h"

namespace orvek {

ReportTemplateList::ReportTemplateList(QString fallbackName, QObject *parent)
    : RecordListModel(parent), fallbackName_(std::move(fallbackName))
{
}

void ReportTemplateList::setTemplates(QList<ReportTemplateModel> templates)
{
    resetRecords(templates_, std::move(templates));
}

QVariant ReportTemplateList::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const auto &model = templates_.at(index.row());
    switch (role) {
    // The fallback is stored as a translation key and translated at each read, not once at
    // construction.
    case NameRole: return model.shownName(trKey(fallbackName_));
    case KeyRole: return model.key.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> ReportTemplateList::roleNames() const
{
    return {{NameRole, "name"}, {KeyRole, "key"}};
}

} // namespace orvek
