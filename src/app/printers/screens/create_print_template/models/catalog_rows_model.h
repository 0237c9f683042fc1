#pragma once

#include "core/record_list_model.h"
#include "printers/models/print_template_model.h"

namespace orvek {

// A catalogue the editor offers: the block kinds to insert ("title" = label,
// "group" = category) or the variables for placeholders ("title" = field,
// "group" = scope, "expr").
class CatalogRowsModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CreatePrintTemplateController")
public:
    enum Role { TitleRole = Qt::UserRole + 1, GroupRole, ExprRole };

    using RecordListModel::RecordListModel;

    void setBlocks(QList<BlockCatalogModel> rows);
    void setFields(QList<FieldCatalogModel> rows);
    const QList<BlockCatalogModel> &blocks() const { return blocks_; }
    const QList<FieldCatalogModel> &fields() const { return fields_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return int(blocks_.size() + fields_.size()); }

private:
    QList<BlockCatalogModel> blocks_;
    QList<FieldCatalogModel> fields_;
};

} // namespace orvek
