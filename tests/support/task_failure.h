#pragma once

#include "support/await_task.h"

#include <stdexcept>

namespace orvek::test {

// The failure of a task that must fail, as its exception type; raises (failing the
// test) when the task succeeds or fails with another type.
template <typename Exception, typename T>
Exception failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const Exception &e) {
        return e;
    }
    throw std::logic_error("the task did not fail with the expected exception type");
}

} // namespace orvek::test
