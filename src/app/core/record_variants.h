#pragma once

#include <QVariant>
#include <QVariantList>

namespace orvek {

// Records as QML reads a list property: one value per record, in order.
template<class Records>
QVariantList recordVariants(const Records &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const auto &record : records)
        list.append(QVariant::fromValue(record));
    return list;
}

} // namespace orvek
