#pragma once

#include "../sample_rows.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <memory>
#include <string>
#include <vector>

namespace orvek::test {

// The four kinds of caller every right is tried with, all members of one
// store: its owner, a cashier whose role grants "pos.sale" only, and two staff
// members whose roles the test swaps between requests (the same tokens stay
// valid, since rights are read from the database on each request).
struct Crew
{
    explicit Crew(TestBackend &backend);

    // Gives the member a new role granting exactly these codes.
    void giveRole(const TestBackend::Member &member, const std::vector<std::string> &codes);
    std::unique_ptr<TestHttp> client(const TestBackend::Member &member) const;

    TestBackend &backend;
    TestBackend::Member owner;
    TestBackend::Member cashier;
    TestBackend::Member exact;
    TestBackend::Member neighbour;
};

} // namespace orvek::test
