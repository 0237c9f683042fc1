/*
 * Plays a terminal at the PIN sign-in: the token from a successful answer is stored in the
 * caller's Terminal and sent with its next attempt, which is how the backend recognises it.
 */
#include "backend/signin/terminal_sign_ins.h"

#include <gtest/gtest.h>

namespace orvek::test {

using json = nlohmann::ordered_json;

HttpResult TerminalSignIns::signInAt(Terminal &terminal, const std::string &pin, const std::string &phone) const
{
    json body = {{"mobile_number", phone.empty() ? m_phone : phone}, {"pin", pin}};
    if (!terminal.token.empty())
        body["device_token"] = terminal.token;
    const HttpResult answer = m_http.post("/functions/v1/login_with_pin", body);
    // A missing token reads as null, not a string, so the terminal keeps the one it has.
    if (answer.status == 200 && answer.json().value("device_token", json()).is_string())
        terminal.token = answer.json()["device_token"].get<std::string>();
    return answer;
}

Terminal TerminalSignIns::knownTerminal(const std::string &pin) const
{
    Terminal terminal;
    EXPECT_EQ(signInAt(terminal, pin).status, 200);
    EXPECT_FALSE(terminal.token.empty());
    return terminal;
}

// The member's PIN must not be 000000. With a limit of four, four answers are 401, the fifth is
// 429 and the result is 4; without any wait it is atMost.
int TerminalSignIns::wrongPinsUntilWait(Terminal &terminal, int atMost) const
{
    for (int answered = 0; answered < atMost; ++answered) {
        const HttpResult answer = signInAt(terminal, "000000");
        if (answer.status == 429) {
            EXPECT_GT(answer.json()["retry_after"].get<int>(), 0) << "the terminal is told how long to wait";
            return answered;
        }
        EXPECT_EQ(answer.status, 401) << answer.body.toStdString();
    }
    return atMost;
}

} // namespace orvek::test
