#pragma once

#include <condition_variable>
#include <functional>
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

// A hold point that only the items a test picks wait at (one request among
// many, say), so everything else goes on while that one waits.
template<class Item>
class SelectiveHoldPoint
{
public:
    // Holds what `which` picks; an empty `which` lets everything go.
    void hold(std::function<bool(const Item &)> which)
    {
        const bool holding = bool(which);
        {
            std::lock_guard lock(m_mutex);
            m_which = std::move(which);
        }
        m_point.hold(holding);
    }
    int held() const { return m_point.held(); }
    void pass(const Item &item)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_which || !m_which(item))
                return;
        }
        m_point.pass();
    }

private:
    mutable std::mutex m_mutex;
    std::function<bool(const Item &)> m_which;
    HoldPoint m_point;
};

} // namespace orvek::backend
