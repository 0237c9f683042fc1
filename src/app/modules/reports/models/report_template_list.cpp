/*
 * Serves report templates to a view as a flat list with a name and a key per row. setTemplates
 * replaces the whole list inside a model reset, and data reads from the stored copy.
 */
#include "modules/reports/models/report_template_list.h"

namespace orvek {

ReportTemplateList::ReportTemplateList(QString fallbackName, QObject *parent)
    : QAbstractListModel(parent), fallbackName_(std::move(fallbackName))
{
}

void ReportTemplateList::setTemplates(QList<ReportTemplateModel> templates)
{
    // Taken before the move, so that swapping three templates for three others resets the rows
    // without emitting countChanged.
    const int before = count();
    beginResetModel();
    templates_ = std::move(templates);
    endResetModel();
    if (before != count())
        emit countChanged();
}

int ReportTemplateList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ReportTemplateList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const auto &model = templates_.at(index.row());
    switch (role) {
    // The fallback covers an absent name; a name that is present but empty is shown as it is.
    case NameRole: return model.name.value_or(fallbackName_);
    case KeyRole: return model.key.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> ReportTemplateList::roleNames() const
{
    return {{NameRole, "name"}, {KeyRole, "key"}};
}

} // namespace orvek
