/*
 * Holds a process-wide list of extra handlers and copies them into a backend's registries on
 * request. The list only grows, so each later registration gets all that was added before it; one
 * mutex guards both sides.
 */
#include "backend/rpc/test_hooks.h"

#include <mutex>
#include <vector>

namespace orvek::backend::rpc {

namespace {
struct Addition
{
    std::string name;
    Handler handler;
    rights::CallRights rights;
    bool serverFunction;
    std::optional<Parameters> parameters;
    bool readsOnly = false;
};
// A local static is built on first use, so additions also work while other files' statics are
// still being initialised.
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

void addForTests(const std::string &name, Handler handler, rights::CallRights rights, bool serverFunction,
                 std::optional<Parameters> parameters, bool readsOnly)
{
    std::lock_guard lock(additionsMutex());
    additions().push_back(
        {name, std::move(handler), std::move(rights), serverFunction, std::move(parameters), readsOnly});
}

void registerTestAdditions(Registry &procedures, Registry &functions)
{
    std::lock_guard lock(additionsMutex());
    for (const auto &a : additions()) {
        // The order decides: `readsOnly` wins over parameters, and either one sends the addition
        // to `procedures`, whatever `serverFunction` says.
        if (a.readsOnly)
            procedures.addReader(a.name, a.handler, a.rights, a.parameters.value_or(Parameters{}));
        else if (a.parameters)
            procedures.add(a.name, a.handler, a.rights, *a.parameters);
        else
            (a.serverFunction ? functions : procedures).add(a.name, a.handler, a.rights);
    }
}

} // namespace orvek::backend::rpc
