/*
 * Shows a CashDeclaration as list rows and signals its changes to the view. Each change goes to
 * the declaration first; the row and total signals follow, so whoever reads on a signal gets the
 * new values. The validated_ flag decides whether an empty field already shows its message.
 */
#include "cash/models/declaration_rows_model.h"

namespace orvek {

QVariant DeclarationRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const DeclarationRow &row = declaration_.rows().at(index.row());
    const DeclarationReading reading = declaration_.reading(index.row());
    switch (role) {
    case KeyRole: return row.key;
    case MethodRole: return row.method;
    case ExpectedCentsRole: return row.expectedCents;
    case TextRole: return row.text;
    // Typed less expected, so a shortage is negative: 9500 typed against 10000 expected gives
    // -500.
    case DifferenceCentsRole: return reading.cents - row.expectedCents;
    // A refused amount is said as it is typed; an empty field only once the close was asked for.
    case MessageRole:
        return validated_ || reading.check != DeclarationCheck::Required ? declarationMessage(reading.check) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> DeclarationRowsModel::roleNames() const
{
    return {{KeyRole, "key"},
            {MethodRole, "method"},
            {ExpectedCentsRole, "expectedCents"},
            {TextRole, "text"},
            {DifferenceCentsRole, "differenceCents"},
            {MessageRole, "message"}};
}

void DeclarationRowsModel::setSheet(const LatestOpenSheetModel &sheet, const QString &locale)
{
    // The flag is cleared inside the reset, so rows read again afterwards don't show messages for
    // fields that are still empty.
    resetRecordsBy([&] {
        declaration_.setSheet(sheet, locale);
        validated_ = false;
    });
    emit validatedChanged();
    emit totalsChanged();
}

bool DeclarationRowsModel::setText(const QString &key, const QString &text)
{
    if (!declaration_.setText(key, text))
        return false;
    // One row is announced, with the three roles that follow from its text.
    const QModelIndex changed = index(declaration_.indexOf(key));
    emit dataChanged(changed, changed, {TextRole, DifferenceCentsRole, MessageRole});
    emit totalsChanged();
    return true;
}

void DeclarationRowsModel::clearTexts()
{
    declaration_.clearTexts();
    // Cleared before allChanged, whose signal makes views read the messages again.
    validated_ = false;
    emit validatedChanged();
    allChanged();
}

bool DeclarationRowsModel::restore(const Json &record, const QString &sequenceId)
{
    if (!declaration_.restore(record, sequenceId))
        return false;
    allChanged();
    return true;
}

bool DeclarationRowsModel::validate()
{
    if (!validated_) {
        validated_ = true;
        emit validatedChanged();
    }
    // Announced on every call, because the messages of empty fields depend on validated_ and not
    // on a change of text.
    allChanged();
    return declaration_.allValid();
}

void DeclarationRowsModel::allChanged()
{
    // Without rows the last index would be -1, so the row signal is left out; the totals are still
    // announced.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TextRole, DifferenceCentsRole, MessageRole});
    emit totalsChanged();
}

} // namespace orvek
