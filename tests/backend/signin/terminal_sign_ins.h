#pragma once

#include "support/test_http.h"

#include <string>

namespace orvek::test {

// A terminal: the device token it keeps from its last sign-in ("" for a new one).
struct Terminal
{
    std::string token;
};

// Signs terminals in with a phone and a PIN as the app does: the device token a
// sign-in gives the terminal goes back with its next one.
class TerminalSignIns
{
public:
    TerminalSignIns(TestHttp &http, std::string phone) : m_http(http), m_phone(std::move(phone)) {}

    // With the phone given here unless another is named.
    HttpResult signInAt(Terminal &terminal, const std::string &pin, const std::string &phone = {}) const;
    // A terminal where the PIN's member has signed in.
    Terminal knownTerminal(const std::string &pin) const;
    // Wrong PINs until the backend says to wait; how many it answered as wrong.
    int wrongPinsUntilWait(Terminal &terminal, int atMost = 1000) const;

private:
    TestHttp &m_http;
    std::string m_phone;
};

} // namespace orvek::test
