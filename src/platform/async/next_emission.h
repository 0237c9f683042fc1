#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orvek {

// Awaiting a signal: `co_await nextEmission(sender, &Sender::signal)`.
//
// qCoro(sender, signal) queues its resumption on the sender, once per emission: a signal
// emitted twice before the first call runs (a state passing Connecting then Connected, a
// save announced twice) resumes the caller, which may end and free the awaiter, and the
// second call then runs on memory that is gone; its time-out resumes the caller the same
// way while an emission may still be queued. Here only the first of the emission, the
// time-out and the sender's end counts, and the one queued resumption, the connections
// and the timer belong to an object of the awaiter: they go with it.
//
// The awaiter listens from the moment it is made, so one made before an action and
// awaited after it also takes an emission of the action itself. The caller goes on from
// the event loop, never inside the emission.
//
// It gives the first emission's arguments: nothing, a single value, or a tuple for
// several. A sender gone before it emitted resumes the caller with value-initialised
// arguments; a caller that can outlive its sender checks it (a QPointer) after the wait.
// With a time-out, the wait gives an optional of the arguments (a tuple, empty for a
// signal without any), empty at the time-out or when the sender went away.
namespace emission {

// A signal's last parameter Sender::QPrivateSignal is only the proof that the class
// emitted it, not an argument (the injected class name can be named from outside).
template<typename T, typename = void>
inline constexpr bool isPrivateSignalTag = false;
template<typename T>
inline constexpr bool isPrivateSignalTag<T, std::enable_if_t<std::is_class_v<class T::QPrivateSignal>>> = true;

template<typename Kept, typename... Rest>
struct Arguments;
template<typename... Kept>
struct Arguments<std::tuple<Kept...>>
{
    using type = std::tuple<Kept...>;
};
template<typename... Kept, typename Last>
struct Arguments<std::tuple<Kept...>, Last>
{
    using type = std::conditional_t<isPrivateSignalTag<std::decay_t<Last>>, std::tuple<Kept...>,
                                    std::tuple<Kept..., std::decay_t<Last>>>;
};
template<typename... Kept, typename Next, typename Following, typename... Rest>
struct Arguments<std::tuple<Kept...>, Next, Following, Rest...>
    : Arguments<std::tuple<Kept..., std::decay_t<Next>>, Following, Rest...>
{
};

// What the caller receives for a list of arguments: a single value, or the tuple.
template<typename Tuple>
struct Delivered
{
    using type = Tuple;
};
template<typename One>
struct Delivered<std::tuple<One>>
{
    using type = One;
};

template<typename Value, typename... Stored>
Value deliveredFrom(const Stored &...arguments)
{
    if constexpr (sizeof...(Stored) == 1)
        return Value(arguments...);
    else
        return Value(std::tuple<Stored...>(arguments...));
}

template<typename Value, bool Timed, typename ArgumentTuple>
class Wait;

template<typename Value, bool Timed, typename... Stored>
class Wait<Value, Timed, std::tuple<Stored...>>
{
    // Lives on the heap, so that the awaiter can move while the connections point here.
    struct State
    {
        // Declared first, so destroyed last: the connections, the timer's and the queued
        // resumption hang on it and are gone with it.
        QObject context;
        QTimer timer;
        QMetaObject::Connection emitted;
        QMetaObject::Connection gone;
        std::optional<Value> value;
        bool ended = false;
        std::coroutine_handle<> waiting;

        void end(std::optional<Value> received)
        {
            if (ended)
                return;
            ended = true;
            QObject::disconnect(emitted);
            QObject::disconnect(gone);
            timer.stop();
            value = std::move(received);
            if (waiting) {
                const std::coroutine_handle<> caller = std::exchange(waiting, {});
                QMetaObject::invokeMethod(&context, [caller] { caller.resume(); }, Qt::QueuedConnection);
            }
        }
    };

public:
    template<typename Sender, typename Signal>
    Wait(Sender *sender, Signal signal, std::chrono::milliseconds timeout) : state_(std::make_unique<State>())
    {
        State *state = state_.get();
        if (!sender) {
            state->ended = true;
            return;
        }
        state->emitted = QObject::connect(sender, signal, &state->context, [state](const Stored &...arguments) {
            state->end(deliveredFrom<Value, Stored...>(arguments...));
        });
        state->gone = QObject::connect(sender, &QObject::destroyed, &state->context,
                                       [state] { state->end(std::nullopt); });
        if (timeout.count() >= 0) {
            state->timer.setSingleShot(true);
            QObject::connect(&state->timer, &QTimer::timeout, &state->context, [state] { state->end(std::nullopt); });
            state->timer.start(timeout);
        }
    }

    Wait(Wait &&) noexcept = default;
    Wait &operator=(Wait &&) noexcept = default;

    // What co_await works on: only a view of the state, so that a copy of it (GCC 12 copies
    // the operand of a co_await in some places) waits on the same state.
    class Awaiter
    {
    public:
        explicit Awaiter(State *state) : state_(state) {}

        bool await_ready() const noexcept { return state_->ended; }

        void await_suspend(std::coroutine_handle<> caller) noexcept { state_->waiting = caller; }

        auto await_resume()
        {
            if constexpr (Timed) {
                return std::move(state_->value);
            } else if constexpr (sizeof...(Stored) == 0) {
                return;
            } else {
                return state_->value ? std::move(*state_->value) : Value{};
            }
        }

    private:
        State *state_;
    };

    Awaiter operator co_await() & noexcept { return Awaiter(state_.get()); }
    Awaiter operator co_await() && noexcept { return Awaiter(state_.get()); }

private:
    std::unique_ptr<State> state_;
};

template<typename Signal>
struct SignalTraits;
template<typename Class, typename... Parameters>
struct SignalTraits<void (Class::*)(Parameters...)>
{
    using Owner = Class;
    using Stored = typename Arguments<std::tuple<>, Parameters...>::type;
};

} // namespace emission

// The next emission, however long it takes (or the sender's end).
template<typename Sender, typename Signal,
         typename Traits = emission::SignalTraits<Signal>,
         typename = std::enable_if_t<std::is_base_of_v<typename Traits::Owner, Sender>>>
auto nextEmission(Sender *sender, Signal signal)
{
    using Stored = typename Traits::Stored;
    using Value = typename emission::Delivered<Stored>::type;
    return emission::Wait<Value, false, Stored>(sender, signal, std::chrono::milliseconds(-1));
}

// The next emission within the time-out: an empty optional at the time-out or when the
// sender went away first. A negative time-out never ends the wait.
template<typename Sender, typename Signal,
         typename Traits = emission::SignalTraits<Signal>,
         typename = std::enable_if_t<std::is_base_of_v<typename Traits::Owner, Sender>>>
auto nextEmission(Sender *sender, Signal signal, std::chrono::milliseconds timeout)
{
    using Stored = typename Traits::Stored;
    using Value = std::conditional_t<std::tuple_size_v<Stored> == 0, std::tuple<>,
                                     typename emission::Delivered<Stored>::type>;
    return emission::Wait<Value, true, Stored>(sender, signal, timeout);
}

} // namespace orvek
