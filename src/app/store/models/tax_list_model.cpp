/*
 * Answers a view's requests for the taxes held in the list, one role at a time, with the rate
 * already formatted as text.
 */
#include "store/models/tax_list_model.h"

#include "store/models/tax_form.h"

namespace orvek {

QVariant TaxListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const TaxsettingsModel &tax = taxes_.at(index.row());
    switch (role) {
    case TaxIdRole: return tax.idText();
    // A missing name gives an invalid QVariant, which a view can tell from an empty name.
    case NameRole: return tax.name ? QVariant(*tax.name) : QVariant();
    case RateTextRole: return taxform::rateListText(tax.rate);
    case TaxRole: return QVariant::fromValue(tax);
    default: return {};
    }
}

QHash<int, QByteArray> TaxListModel::roleNames() const
{
    return {{TaxIdRole, "taxId"}, {NameRole, "name"}, {RateTextRole, "rateText"}, {TaxRole, "tax"}};
}

} // namespace orvek
