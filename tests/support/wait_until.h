#pragma once

#include <functional>

namespace orvek::test {

// Runs a real event loop until the condition holds; false only after the limit,
// which is there to end a broken test, not to time anything. Unlike
// QTest::qWaitFor this also resumes coroutines waiting on a route's result.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

} // namespace orvek::test
