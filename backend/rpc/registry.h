#pragma once

#include "backend/auth/caller.h"
#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"
#include "backend/rights/rule.h"
#include "backend/schema/schema.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvek::backend {
class WallClock;
namespace auth { class OtpStore; }
namespace outbound { class HttpsClient; }
namespace rights { class MemberAccess; }

namespace rpc {

// The page of a procedure's rows a call asks for: a limit and offset in the query
// string or a "Range" header, and "Prefer: count=exact" for the number of all of them.
struct RowPage
{
    std::int64_t offset = 0;
    std::optional<std::int64_t> limit;
    bool countTotal = false;
};

// Which rows of how many an answer holds: its "Content-Range".
struct RowSpan
{
    std::int64_t offset = 0;
    std::int64_t rows = 0;
    std::optional<std::int64_t> total;
};

// What a procedure or server function gets: the database inside the
// request's transaction, the caller (its store confines what it may touch),
// the decoded JSON body (an empty object when none) and the raw request.
// Where a call's body names its store besides "p_store_id" (a function's
// "store_id"), whether it must, and what a body naming another store is told.
struct StoreField
{
    const char *key = nullptr;
    bool required = false;
    const char *refusal = nullptr; // "permission denied for function <name>" when none
};
// A bill's or a document's "store_id", which may be left out.
inline constexpr StoreField kNamedStore{"store_id", false, "permission denied for store"};

struct CallContext
{
    db::Database &db;
    const Caller &caller;
    const HttpRequest &request;
    const nlohmann::ordered_json &body;
    const BackendConfig &config;
    auth::OtpStore &otp;
    const WallClock &clock;                     // what time-stamped limits read
    std::string procedure;                      // the name it was called by
    rights::MemberAccess *member = nullptr;     // the caller's rights, read once per request
    const rights::CallRights *rights = nullptr; // what the registry declares for this handler
    outbound::HttpsClient *outbound = nullptr;  // calls to services outside, made after the request
    // The call selects, filters, orders or pages the answer's rows: the handler
    // answers JSON for that, not text of its own (CallResult::raw).
    bool answerShaped = false;
    // Set when the call asks for a page of the rows and nothing else (no select,
    // filter or order). A handler that reads its rows a page at a time answers
    // that page and says which it is (CallResult::span); any other is paged after
    // it answers.
    std::optional<RowPage> page;

    // A sign-in handler runs outside any transaction and opens its own short
    // ones (rpc::Registry::addSignIn): it commits them with this, as the core
    // commits every other request's.
    std::function<void(db::Transaction &)> commit;
    // Test hook: called where a sign-in starts its slow work, outside any
    // transaction, so that a test can park it there.
    std::function<void()> beforeSlowWork;

    // For work that comes in kinds with rights of their own (an edit, a
    // refund): refuses (403) unless the caller meets the declared variant.
    void requireVariant(const std::string &name) const;
    bool declaresVariant(const std::string &name) const;
    // The store the call is confined to: the caller's own. Refuses a caller with
    // no store (401) and a "p_store_id", or the body's `also` field, naming
    // another store (403), so a member never reaches another store's rows
    // through a procedure or function. Every handler takes its store here.
    const std::string &ownStore(const StoreField &also = {}) const;
};

// A handler's answer. Returning (any status) commits the request's
// transaction; throwing ApiError rolls it back and answers the error.
struct CallResult
{
    int status = 200;
    nlohmann::ordered_json json;
    std::optional<QByteArray> raw; // sent as is, with contentType, instead of json
    QByteArray contentType = "application/json; charset=utf-8";
    // The page the handler answered of context.page.
    std::optional<RowSpan> span;
    // Work that must not hold the request's transaction nor other requests up (a
    // call to an outside service): when set, the transaction commits, the other
    // fields are ignored, and the answer is what `later` hands to its callback,
    // on the server's thread, once.
    std::function<void(std::function<void(CallResult)> answer)> later;

    static CallResult deferred(std::function<void(std::function<void(CallResult)>)> work)
    {
        CallResult result;
        result.later = std::move(work);
        return result;
    }

    static CallResult ok(nlohmann::ordered_json value) { return with(200, std::move(value)); }
    static CallResult with(int status, nlohmann::ordered_json value)
    {
        CallResult result;
        result.status = status;
        result.json = std::move(value);
        return result;
    }
};

using Handler = std::function<CallResult(CallContext &)>;

// A stored procedure's declared parameter. Arguments arrive as JSON (POST) or
// as texts (GET) and reach the handler converted to this type; a call naming
// a parameter the procedure does not declare is refused, as Postgres finds no
// such function.
struct Parameter
{
    std::string name;
    schema::ColumnType type;
};
using Parameters = std::vector<Parameter>;

struct Procedure
{
    Handler handler;
    rights::CallRights rights; // who may call it; undeclared calls are refused
    // Unset for server functions, which take any JSON object.
    std::optional<Parameters> parameters;
    // Writes nothing: answered on a read lane, beside the writes, on the last
    // committed data. A write there fails (the connection is read-only for it).
    bool readsOnly = false;
    // A PIN sign-in: answered on a lane of its own, beside reads and writes,
    // outside any transaction; its slow hashing holds neither, and it writes
    // what it must in short transactions of its own.
    bool signIn = false;
};

class Registry
{
public:
    // A server function.
    void add(const std::string &name, Handler handler, rights::CallRights rights = {})
    {
        m_procedures[name] = Procedure{std::move(handler), std::move(rights), std::nullopt};
    }
    // A stored procedure with its parameters.
    void add(const std::string &name, Handler handler, rights::CallRights rights, Parameters parameters)
    {
        m_procedures[name] = Procedure{std::move(handler), std::move(rights), std::move(parameters)};
    }
    // A server function that signs members in (see Procedure::signIn): open to
    // anyone, as the token is not read.
    void addSignIn(const std::string &name, Handler handler)
    {
        m_procedures[name] = Procedure{std::move(handler), rights::anyone(), std::nullopt, false, true};
    }
    // A stored procedure that only reads (reports, histories, lookups).
    void addReader(const std::string &name, Handler handler, rights::CallRights rights, Parameters parameters)
    {
        m_procedures[name] = Procedure{std::move(handler), std::move(rights), std::move(parameters), true};
    }
    const std::map<std::string, Procedure> &all() const { return m_procedures; }
    const Procedure *find(const std::string &name) const
    {
        const auto it = m_procedures.find(name);
        return it == m_procedures.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Procedure> m_procedures;
};

// The stored procedures (/rest/v1/rpc/<name>): one line per handler in procedures.cpp.
void registerProcedures(Registry &registry);

} // namespace rpc

namespace functions {
// The server functions (/functions/v1/<name>): one line per handler in functions.cpp.
void registerFunctions(rpc::Registry &registry);
} // namespace functions

} // namespace orvek::backend
