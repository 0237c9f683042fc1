#pragma once

#include "core/record_list_model.h"
#include "reports/models/report_template_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The report templates as a list for views: one entry per template, its shown name
// (or the list's fallback, a translation key, when it has none).
class ReportTemplateList : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the template list screens")
public:
    enum Role { NameRole = Qt::UserRole + 1, KeyRole };

    explicit ReportTemplateList(QString fallbackName, QObject *parent = nullptr);

    void setTemplates(QList<ReportTemplateModel> templates);
    const QList<ReportTemplateModel> &templates() const { return templates_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int recordCount() const override { return static_cast<int>(templates_.size()); }

    QString fallbackName_;
    QList<ReportTemplateModel> templates_;
};

} // namespace orvek
