#include "backend/rpc/test_hooks.h"

#include <mutex>
#include <vector>

namespace orvek::backend::rpc {

namespace {
struct Addition
{
    std::string name;
    Handler handler;
    bool anonymous;
    bool serverFunction;
    std::optional<Parameters> parameters;
};
std::mutex &additionsMutex()
{
    static std::mutex m;
    return m;
}
std::vector<Addition> &additions()
{
    static std::vector<Addition> list;
    return list;
}
} // namespace

void addForTests(const std::string &name, Handler handler, bool anonymous, bool serverFunction,
                 std::optional<Parameters> parameters)
{
    std::lock_guard lock(additionsMutex());
    additions().push_back({name, std::move(handler), anonymous, serverFunction, std::move(parameters)});
}

void registerTestAdditions(Registry &procedures, Registry &functions)
{
    std::lock_guard lock(additionsMutex());
    for (const auto &a : additions()) {
        if (a.parameters)
            procedures.add(a.name, a.handler, *a.parameters, a.anonymous);
        else
            (a.serverFunction ? functions : procedures).add(a.name, a.handler, a.anonymous);
    }
}

} // namespace orvek::backend::rpc
