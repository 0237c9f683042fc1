#include "core/shell/presses_during_transitions.h"

namespace orvek {

void PressesDuringTransitions::setStack(QQuickItem *stack)
{
    if (stack_ == stack)
        return;
    disconnect(busyWatch_);
    stack_ = stack;
    if (stack_) {
        // The stack turns its filter on each time it becomes busy; this runs right after.
        busyWatch_ = connect(stack_, SIGNAL(busyChanged()), this, SLOT(letPressesThrough()));
        letPressesThrough();
    }
    emit stackChanged();
}

void PressesDuringTransitions::letPressesThrough()
{
    if (stack_)
        stack_->setFiltersChildMouseEvents(false);
}

} // namespace orvek
