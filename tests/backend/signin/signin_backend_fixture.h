/*
 * Shared base for the sign-in and sign-up tests: each gets its own backend, an HTTP client for it
 * and one store member. Derived fixtures that override SetUp or TearDown must call these, since
 * the pointers are empty before SetUp and after TearDown.
 */
#pragma once

#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {

// A local backend with cheap PIN hashing and a member whose PIN is known.
class SigninBackendTest : public ::testing::Test
{
protected:
    static constexpr auto kPin = "482916";

    void SetUp() override;
    void TearDown() override;

    HttpResult signIn(const std::string &phone, const std::string &pin);
    std::string grantRole(const TestBackend::Member &target, const std::vector<std::string> &granted,
                          const std::vector<std::string> &refused = {})
    {
        // The qualifier is needed: inside the class the plain name finds this method and not the
        // free function.
        return test::grantRole(*backend, target, granted, refused);
    }
    std::string codeFromOutbox(const std::string &phone) const { return test::codeFromOutbox(*backend, phone); }

    // Declared before the client, so it is also destroyed after it.
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<TestHttp> http;
    TestBackend::Member member;
};

} // namespace orvek::test
