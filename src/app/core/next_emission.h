#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>

namespace orvek {

// Awaits the next emission of a signal without arguments: `co_await nextEmission(sender,
// &Sender::signal)`. qCoro(sender, signal) queues its resumption on the sender, once per
// emission: a signal emitted twice before the first call runs resumes the caller, which
// may end, and the second call then runs on an awaiter that is gone. Here only the first
// emission counts, and the one queued resumption belongs to an object of the awaiter, so
// it goes with the awaiter. A sender destroyed meanwhile resumes the caller too.
template<typename Sender, typename Signal>
class NextEmission
{
public:
    NextEmission(Sender *sender, Signal signal) : sender_(sender), signal_(signal) {}
    NextEmission(NextEmission &&) = default;

    bool await_ready() const noexcept { return sender_.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        waiting_ = waiting;
        context_ = std::make_unique<QObject>();
        emitted_ = QObject::connect(sender_.data(), signal_, context_.get(), [this] { resumeOnce(); },
                                    Qt::DirectConnection);
        gone_ = QObject::connect(sender_.data(), &QObject::destroyed, context_.get(), [this] { resumeOnce(); },
                                 Qt::DirectConnection);
    }

    void await_resume() const noexcept {}

private:
    // Never inside the emission: the caller goes on from the event loop.
    void resumeOnce()
    {
        QObject::disconnect(emitted_);
        QObject::disconnect(gone_);
        if (!waiting_)
            return;
        const std::coroutine_handle<> waiting = std::exchange(waiting_, {});
        QMetaObject::invokeMethod(context_.get(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }

    QPointer<Sender> sender_;
    Signal signal_;
    // Made once the caller waits: the connections and the queued resumption hang on it.
    std::unique_ptr<QObject> context_;
    QMetaObject::Connection emitted_;
    QMetaObject::Connection gone_;
    std::coroutine_handle<> waiting_;
};

template<typename Sender, typename Signal>
NextEmission<Sender, Signal> nextEmission(Sender *sender, Signal signal)
{
    return NextEmission<Sender, Signal>(sender, signal);
}

} // namespace orvek
