#pragma once

#include "support/test_backend.h"

#include <string>
#include <vector>

namespace orvek::test {

// Seeding for sign-in tests, straight into the backend's database.

// Sets the member's PIN as the backend kept it before lookup keys: a salted slow
// hash alone (the first right sign-in adds the key).
void setMemberPin(TestBackend &backend, const TestBackend::Member &member, const std::string &pin);
// Sets the member's PIN as the backend keeps one set today: its hash and its key.
void setKeyedMemberPin(TestBackend &backend, const TestBackend::Member &member, const std::string &pin);
// A new role of the store granting `granted` and refusing `refused`.
std::string makeRole(TestBackend &backend, const std::string &storeId, const std::vector<std::string> &granted,
                     const std::vector<std::string> &refused = {});
// A new role of the member's store granting `granted` and refusing `refused`, given to the member.
std::string grantRole(TestBackend &backend, const TestBackend::Member &member, const std::vector<std::string> &granted,
                      const std::vector<std::string> &refused = {});
// The newest code the backend's outbox holds for the phone ("" when none).
std::string codeFromOutbox(const TestBackend &backend, const std::string &phone);

} // namespace orvek::test
