#pragma once

#include "printing/layout/layout_preview.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The preview's lines for the editor view: roles "text" and "bold".
class LayoutPreviewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CreatePrintTemplateController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int width READ width NOTIFY widthChanged)
public:
    enum Role { TextRole = Qt::UserRole + 1, BoldRole };

    using QAbstractListModel::QAbstractListModel;

    // Renders the document with its data at the editor's width (see previewWidth).
    void render(const printing::layout::Json &layout, const printing::layout::Json &data, int editorWidth);

    const std::vector<printing::layout::StyledLine> &lines() const { return lines_; }
    int count() const { return int(lines_.size()); }
    int width() const { return width_; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void widthChanged();

private:
    std::vector<printing::layout::StyledLine> lines_;
    int width_ = 0;
};

} // namespace orvek
