#pragma once

#include <functional>

namespace orvek::backend {

struct HttpRequest;

// Test hook: what a watcher of sign-ins is told, of each one, in the order it
// happens: placed on its lane (on the server's thread, before it is bounded or
// queued), then its slow work (the PIN's hashing) starting, on its lane's thread.
enum class SignInStep { Placed, Hashing };
using SignInWatcher = std::function<void(SignInStep, const HttpRequest &)>;

} // namespace orvek::backend
