#pragma once

#include "core/record_list_model.h"
#include "printing/layout/layout_preview.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The preview's lines for the editor view: roles "text" and "bold".
class LayoutPreviewModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CreatePrintTemplateController")
    Q_PROPERTY(int width READ width NOTIFY widthChanged)
public:
    enum Role { TextRole = Qt::UserRole + 1, BoldRole };

    using RecordListModel::RecordListModel;

    // Renders the document with its data at the editor's width (see previewWidth).
    void render(const printing::layout::Json &layout, const printing::layout::Json &data, int editorWidth);

    const std::vector<printing::layout::StyledLine> &lines() const { return lines_; }
    int width() const { return width_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void widthChanged();

private:
    int recordCount() const override { return int(lines_.size()); }

    std::vector<printing::layout::StyledLine> lines_;
    int width_ = 0;
};

} // namespace orvek
