/*
 * Hands the work to Qt's global thread pool and suspends the caller until it finishes.
 */
#include "core/services/list_read.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace orvek {

QCoro::Task<> runOffWindowThread(std::function<void()> work)
{
    auto done = QtConcurrent::run(std::move(work));
    co_await done;
}

} // namespace orvek
