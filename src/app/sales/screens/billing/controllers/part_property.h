#pragma once

#include "core/record_variants.h"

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

} // namespace orvek
