#pragma once

#include "cash/models/cash_declaration.h"
#include "core/record_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The declaration rows of the cash close screen, over a CashDeclaration: the
// method, what is expected, the amount as typed, its difference and why a typed
// amount is refused (an empty one only once the form was validated). The sums and the status follow every change.
class DeclarationRowsModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of ClosecashController")
    // In whole cents, for StoreFormat.moneyOfCents.
    Q_PROPERTY(qint64 expectedTotalCents READ expectedTotalCents NOTIFY totalsChanged)
    Q_PROPERTY(qint64 declaredTotalCents READ declaredTotalCents NOTIFY totalsChanged)
    Q_PROPERTY(qint64 differenceCents READ differenceCents NOTIFY totalsChanged)
    Q_PROPERTY(QString status READ status NOTIFY totalsChanged)
    Q_PROPERTY(bool validated READ validated NOTIFY validatedChanged)
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        MethodRole,
        ExpectedCentsRole,
        TextRole,
        DifferenceCentsRole,
        MessageRole,
    };

    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    CashDeclaration &declaration() { return declaration_; }
    const CashDeclaration &declaration() const { return declaration_; }

    void setSheet(const LatestOpenSheetModel &sheet, const QString &locale);
    // True when the text changed.
    bool setText(const QString &key, const QString &text);
    void clearTexts();
    bool restore(const Json &record, const QString &sequenceId);

    qint64 expectedTotalCents() const { return declaration_.expectedTotal(); }
    qint64 declaredTotalCents() const { return declaration_.declaredTotal(); }
    qint64 differenceCents() const { return declaration_.difference(); }
    QString status() const { return declaration_.status(); }
    bool validated() const { return validated_; }
    // Shows the messages under the fields; true when every field reads.
    bool validate();

signals:
    void totalsChanged();
    void validatedChanged();

private:
    int recordCount() const override { return int(declaration_.rows().size()); }
    void allChanged();

    CashDeclaration declaration_;
    bool validated_ = false;
};

} // namespace orvek
