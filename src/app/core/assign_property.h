#pragma once

#include <utility>

namespace orvek {

// Writes a property and sends its own signal, only when the value moved: a view
// re-reads what changed and nothing else.
template<class Owner, class T, class U>
void assignProperty(Owner *owner, T &field, U &&value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = std::forward<U>(value);
    (owner->*changed)();
}

} // namespace orvek
