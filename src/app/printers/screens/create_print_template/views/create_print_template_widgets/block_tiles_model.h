#pragma once

#include "template_widget_rules.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class CreatePrintTemplateController;

// The editor's block list as tiles: one row per block with its summary. It
// follows the editor's layout revisions; only tiles whose summary moved are
// redrawn, unless the number of blocks changed.
class BlockTilesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvek::CreatePrintTemplateController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TypeRole = Qt::UserRole + 1, HeadlineRole, MonoRole, LinesRole, CellsRole, HiddenRole };

    using QAbstractListModel::QAbstractListModel;

    CreatePrintTemplateController *controller() const { return controller_; }
    void setController(CreatePrintTemplateController *controller);

    // Reads the blocks again from the editor.
    void refresh();
    const std::vector<templatewidgets::TileSummary> &tiles() const { return tiles_; }

    int count() const { return int(tiles_.size()); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void controllerChanged();
    void countChanged();

private:
    QPointer<CreatePrintTemplateController> controller_;
    QMetaObject::Connection revisionConnection_;
    std::vector<templatewidgets::TileSummary> tiles_;
};

} // namespace orvek
