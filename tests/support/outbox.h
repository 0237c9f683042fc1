#pragma once

#include <QString>

#include <string>

namespace orvek::test {

// The newest code the backend's outbox (data dir "outbox.log") holds for the
// phone (any blanks or plus signs ignored) and purpose, or "" when none.
std::string lastOutboxCode(const QString &dataDir, const std::string &phone, const std::string &purpose);

} // namespace orvek::test
