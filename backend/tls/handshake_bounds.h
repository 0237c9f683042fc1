#pragma once

#include <chrono>

namespace orvek::backend::tls {

// How long a caller may take to finish its TLS handshake, and how many one
// address may have unfinished at once.
struct HandshakeBounds
{
    int perAddress = 16; // a terminal opens about six connections at once, its pictures as many again
    std::chrono::milliseconds deadline{3000};
};

} // namespace orvek::backend::tls
