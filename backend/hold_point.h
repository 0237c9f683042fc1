#pragma once

#include <condition_variable>
#include <mutex>

namespace orvek::backend {

// Test hook: a place in a request's work where it waits while a test holds
// it, so the test can look at what others see meanwhile. Safe from any thread.
class HoldPoint
{
public:
    void hold(bool holding)
    {
        {
            std::lock_guard lock(m_mutex);
            m_holding = holding;
        }
        m_changed.notify_all();
    }
    // Requests waiting here now.
    int held() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    // Waits here while held.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        if (!m_holding)
            return;
        ++m_held;
        m_changed.wait(lock, [this] { return !m_holding; });
        --m_held;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    int m_held = 0;
};

} // namespace orvek::backend
