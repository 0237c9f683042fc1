/*
 * Builds one store with its owner and three staff members. Staff move between roles by getting a
 * newly made role, with the member's row pointed at it.
 */
#include "rights_crew.h"

#include "support/signin_seed.h"

namespace orvek::test {

Crew::Crew(TestBackend &b) : backend(b)
{
    owner = backend.createStoreWithMember("Rights Shop");
    cashier = backend.addMember(owner, makeRole(backend, owner.storeId, {"pos.sale"}));
    exact = backend.addMember(owner);
    neighbour = backend.addMember(owner);
}

void Crew::giveRole(const TestBackend::Member &member, const std::vector<std::string> &codes)
{
    // The database row changes; the roleId in the passed Member does not.
    backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?",
                {makeRole(backend, owner.storeId, codes), member.memberId});
}

std::unique_ptr<TestHttp> Crew::client(const TestBackend::Member &member) const
{
    return backend.clientFor(member);
}

} // namespace orvek::test
