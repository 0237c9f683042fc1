#pragma once

#include "block_columns.h"
#include "block_sheet_rules.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvek {

class CreatePrintTemplateController;

// The columns of an open row or table sheet, one row per column with its own
// value text: the texts move with their columns and go when the sheet closes.
// Typing changes the entries without a reset, so a field being typed in keeps
// its caret; moves, additions and removals reset the list.
class SheetColumnsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by BlockEditSheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool showHeader READ showHeader WRITE setShowHeader NOTIFY showHeaderChanged)
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY boldChanged)
public:
    enum Role { ValueRole = Qt::UserRole + 1, WidthRole, AlignRole, LabelRole };

    using QAbstractListModel::QAbstractListModel;

    void load(blocksheets::ColumnsState state);
    void release();
    const blocksheets::ColumnsState &state() const { return state_; }

    int count() const { return blocksheets::columnCount(state_); }
    bool showHeader() const { return state_.showHeader; }
    void setShowHeader(bool on);
    bool bold() const { return state_.bold; }
    void setBold(bool on);

    Q_INVOKABLE void setValueText(int i, const QString &text);
    Q_INVOKABLE void setWidthText(int i, const QString &text);
    Q_INVOKABLE void setAlign(int i, const QString &align);
    Q_INVOKABLE void setLabel(int i, const QString &label);
    Q_INVOKABLE void move(int i, int offset);
    Q_INVOKABLE void remove(int i);
    Q_INVOKABLE void add();

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void showHeaderChanged();
    void boldChanged();

private:
    template<class Change>
    void restructure(Change change);

    blocksheets::ColumnsState state_;
};

// One opening of a block's edit sheet: which sheet, its look, the values its
// fields edit and, for rows and tables, the columns. Save writes the block back
// through the editor; closing any other way writes nothing.
class BlockEditSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvek::CreatePrintTemplateController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openedChanged)
    Q_PROPERTY(int index READ index NOTIFY openedChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY openedChanged)
    Q_PROPERTY(QString title READ title NOTIFY openedChanged)
    Q_PROPERTY(bool full READ full NOTIFY openedChanged)
    Q_PROPERTY(double startShare READ startShare NOTIFY openedChanged)
    Q_PROPERTY(double minimumShare READ minimumShare NOTIFY openedChanged)
    Q_PROPERTY(double maximumShare READ maximumShare NOTIFY openedChanged)
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    Q_PROPERTY(orvek::SheetColumnsModel *columns READ columns CONSTANT)
public:
    explicit BlockEditSheet(QObject *parent = nullptr);

    CreatePrintTemplateController *controller() const;
    void setController(CreatePrintTemplateController *controller);

    // Reads the block at that position; false (nothing opens) for a position
    // outside the list or a block its sheet cannot edit.
    Q_INVOKABLE bool open(int index);
    // Writes the block and closes; false, with one developer log line, when a
    // check fails (the sheet stays open).
    Q_INVOKABLE bool save();
    // Closes without writing.
    Q_INVOKABLE void close();

    Q_INVOKABLE void setValue(const QString &key, const QVariant &value);

    bool isOpen() const { return open_; }
    int index() const { return index_; }
    QString kind() const;
    QString title() const { return look_.title; }
    bool full() const { return look_.full; }
    double startShare() const { return look_.start; }
    double minimumShare() const { return look_.minimum; }
    double maximumShare() const { return look_.maximum; }
    QVariantMap values() const { return values_; }
    SheetColumnsModel *columns() { return &columns_; }

    // The block Save would write now; nothing when a check fails.
    blocksheets::SaveOutcome pendingBlock() const;

signals:
    void controllerChanged();
    void openedChanged();
    void valuesChanged();

private:
    QPointer<CreatePrintTemplateController> controller_;
    bool open_ = false;
    int index_ = -1;
    blocksheets::SheetKind kind_ = blocksheets::SheetKind::Text;
    blocksheets::SheetLook look_;
    std::unique_ptr<blocksheets::Json> block_;
    QVariantMap values_;
    SheetColumnsModel columns_;
};

} // namespace orvek
