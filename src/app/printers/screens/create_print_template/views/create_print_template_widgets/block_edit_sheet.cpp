/*
 * Runs the sheet that edits one block of the layout. open() copies the block at an index and turns
 * it into a map of values or, for rows and tables, into columns held by a list model. Edits change
 * only these working copies. save() merges them into the copied block and passes the result to the
 * controller, and close() drops everything.
 */
#include "block_edit_sheet.h"

#include "json/ordered_json.h"
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBlockSheets, "orvek.print_templates.sheets")

namespace orvek {

void SheetColumnsModel::load(blocksheets::ColumnsState state)
{
    restructure([&] { state_ = std::move(state); });
    // Sent without a comparison, since the new state may differ from the old one in either switch.
    emit showHeaderChanged();
    emit boldChanged();
}

void SheetColumnsModel::release()
{
    restructure([&] { state_ = blocksheets::ColumnsState{}; });
}

// Wraps a change in a model reset, so views rebuild their rows whatever the change did. The count
// is taken beforehand because countChanged is sent only when it differs: swapping two of three
// columns resets the model but sends no countChanged. The change passed in must not start a reset
// or insert of its own.
template<class Change>
void SheetColumnsModel::restructure(Change change)
{
    const int before = count();
    beginResetModel();
    change();
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void SheetColumnsModel::setShowHeader(bool on)
{
    if (state_.showHeader == on)
        return;
    // The labels shown depend on it: the cards are drawn again.
    restructure([&] { state_.showHeader = on; });
    emit showHeaderChanged();
}

void SheetColumnsModel::setBold(bool on)
{
    if (state_.bold == on)
        return;
    state_.bold = on;
    emit boldChanged();
}

// These three setters store the text without a change signal, so a field does not have its own
// typing sent back to it. The stored value shows at the next read.
void SheetColumnsModel::setValueText(int i, const QString &text) { blocksheets::setColumnText(state_, i, text); }
void SheetColumnsModel::setWidthText(int i, const QString &text) { blocksheets::setColumnWidth(state_, i, text); }
void SheetColumnsModel::setLabel(int i, const QString &label) { blocksheets::setColumnLabel(state_, i, label); }

void SheetColumnsModel::setAlign(int i, const QString &align)
{
    blocksheets::setColumnAlign(state_, i, align);
    // setColumnAlign() ignores a position outside the list, but the signal needs a valid index, so
    // the range is checked again here.
    if (i >= 0 && i < count())
        emit dataChanged(index(i), index(i), {AlignRole});
}

void SheetColumnsModel::move(int i, int offset)
{
    restructure([&] { blocksheets::moveColumn(state_, i, offset); });
}

void SheetColumnsModel::remove(int i)
{
    restructure([&] { blocksheets::removeColumn(state_, i); });
}

void SheetColumnsModel::add()
{
    restructure([&] { blocksheets::addColumn(state_); });
}

QVariant SheetColumnsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int i = index.row();
    switch (role) {
    case ValueRole:
        return blocksheets::columnValueText(state_, i);
    case WidthRole:
        return blocksheets::columnWidthText(state_, i);
    case AlignRole:
        return blocksheets::columnAlign(state_, i);
    case LabelRole:
        return blocksheets::columnLabel(state_, i);
    default:
        return {};
    }
}

QHash<int, QByteArray> SheetColumnsModel::roleNames() const
{
    return {{ValueRole, "valueText"}, {WidthRole, "widthText"}, {AlignRole, "align"}, {LabelRole, "label"}};
}

// Callers dereference block_ without a check, so it has to point to a value from construction on;
// open() and close() assign through the pointer and never replace it.
BlockEditSheet::BlockEditSheet(QObject *parent) : QObject(parent), block_(std::make_unique<blocksheets::Json>()) {}

CreatePrintTemplateController *BlockEditSheet::controller() const
{
    return controller_;
}

void BlockEditSheet::setController(CreatePrintTemplateController *controller)
{
    if (controller_ == controller)
        return;
    controller_ = controller;
    emit controllerChanged();
}

QString BlockEditSheet::kind() const
{
    return blocksheets::sheetKindName(kind_);
}

bool BlockEditSheet::open(int index)
{
    if (!controller_)
        return false;
    // This local copy has to outlive the reference to one of its blocks taken below.
    const blocksheets::Json blocks = controller_->getBlocks();
    if (index < 0 || index >= int(blocks.size()))
        return false;
    const blocksheets::Json &block = blocks[size_t(index)];
    const blocksheets::SheetKind kind = blocksheets::sheetKindFor(block);
    // Whatever can refuse the block works on locals first, so a false return leaves the sheet as
    // it was, even with another block open.
    std::optional<blocksheets::SheetValues> values;
    std::optional<blocksheets::ColumnsState> columns;
    if (kind == blocksheets::SheetKind::Row || kind == blocksheets::SheetKind::Table) {
        columns = kind == blocksheets::SheetKind::Row ? blocksheets::openRowColumns(block)
                                                      : blocksheets::openTableColumns(block);
        if (!columns)
            return false;
        // Rows and tables keep their edits in columns_, so their value map starts empty.
        values = blocksheets::SheetValues{};
    } else {
        values = blocksheets::startValues(kind, block);
        if (!values)
            return false;
    }
    index_ = index;
    kind_ = kind;
    look_ = blocksheets::sheetLook(kind);
    *block_ = block;
    values_ = *values;
    // Other kinds load an empty state, which clears the columns of a row or table opened before.
    columns_.load(columns.value_or(blocksheets::ColumnsState{}));
    open_ = true;
    // Sent once all fields are set, so a handler that reads the kind or the values finds those of
    // the new block.
    emit openedChanged();
    emit valuesChanged();
    return true;
}

// Rows and tables give a block in each case; only saveBlock() can return none, with a line for the
// log.
blocksheets::SaveOutcome BlockEditSheet::pendingBlock() const
{
    if (kind_ == blocksheets::SheetKind::Row)
        return {blocksheets::saveRowBlock(*block_, columns_.state()), {}};
    if (kind_ == blocksheets::SheetKind::Table)
        return {blocksheets::saveTableBlock(*block_, columns_.state()), {}};
    return blocksheets::saveBlock(kind_, *block_, values_);
}

bool BlockEditSheet::save()
{
    if (!open_)
        return false;
    const blocksheets::SaveOutcome outcome = pendingBlock();
    // A refused save leaves the sheet open with its edits in place, so the user can correct them.
    if (!outcome.block) {
        qCInfo(lcBlockSheets).noquote() << outcome.logLine;
        return false;
    }
    // The index dates from open(), so the block must still be at that position when the sheet is
    // saved.
    if (controller_)
        controller_->updateBlock(index_, *outcome.block);
    close();
    return true;
}

void BlockEditSheet::close()
{
    if (!open_)
        return;
    // Cleared before the columns are released, because that sends model signals: a handler that
    // calls close() or save() again returns at once.
    open_ = false;
    columns_.release();
    values_.clear();
    *block_ = blocksheets::Json();
    emit openedChanged();
    emit valuesChanged();
}

void BlockEditSheet::setValue(const QString &key, const QVariant &value)
{
    // A view that writes back the value it was just shown stops here, which keeps a two-way
    // binding from looping.
    if (!open_ || values_.value(key) == value)
        return;
    values_.insert(key, value);
    emit valuesChanged();
}

} // namespace orvek
