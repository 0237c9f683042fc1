#pragma once

#include <QVariant>
#include <QVariantList>
#include <utility>

namespace orvek {

// Writes a property of one of the order's parts and sends its own signal, only
// when the value moved: a view re-reads what changed and nothing else.
template<class Owner, class T, class U>
void assignProperty(Owner *owner, T &field, U &&value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = std::forward<U>(value);
    (owner->*changed)();
}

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
