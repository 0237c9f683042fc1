/*
 * Renders a layout with its data into styled lines and serves each line as a row with its text and
 * bold mark.
 */
#include "printers/screens/create_print_template/models/layout_preview_model.h"

namespace orvek {

void LayoutPreviewModel::render(const printing::layout::Json &layout, const printing::layout::Json &data,
                                int editorWidth)
{
    const int width = printing::layout::previewWidth(editorWidth, layout);
    resetRecords(lines_, printing::layout::renderPreviewStyled(layout, data, width));
    // Checked after the lines are replaced, so a handler of widthChanged that reads them finds
    // those made for the new width.
    if (width != width_) {
        width_ = width;
        emit widthChanged();
    }
}

QVariant LayoutPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const auto &line = lines_[size_t(index.row())];
    if (role == TextRole)
        return line.text;
    if (role == BoldRole)
        return line.bold;
    return {};
}

QHash<int, QByteArray> LayoutPreviewModel::roleNames() const
{
    return {{TextRole, "text"}, {BoldRole, "bold"}};
}

} // namespace orvek
