#pragma once

#include "sales/services/held_orders_services.h"
#include "support/signed_in_member.h"

#include <QTest>

namespace orvek::test {

// A signed-in member of one store against a real local backend.
class HeldOrdersFixture : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        services = HeldOrdersServices(client);
    }

    std::vector<nlohmann::ordered_json> heldRows()
    {
        return backend.sql("SELECT id, data, mode FROM held_bills ORDER BY created_at");
    }

    HeldOrdersServices services{nullptr}; // on the member's client once set up
};

} // namespace orvek::test
