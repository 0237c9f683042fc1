#pragma once

#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

namespace orvek::test {

// A fresh backend per test with one store and its member; `http` speaks as
// that member.
class MemberFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Shop A");
        http = backend.clientFor(shop);
    }

    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

} // namespace orvek::test
