#pragma once

#include "backend/auth/otp_store.h"
#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"
#include "backend/rpc/registry.h"

#include <memory>

namespace orvek::backend {
namespace outbound { class HttpsClient; }

// Everything one running backend owns, used from the server's thread only:
// the database connection, the registries, the OTP store. handle() turns
// one request into one answer inside one transaction.
class BackendCore
{
public:
    explicit BackendCore(BackendConfig config);
    ~BackendCore();

    HttpResponse handle(const HttpRequest &request);

    db::Database &db() { return m_db; }
    const BackendConfig &config() const { return m_config; }
    auth::OtpStore &otp() { return m_otp; }

    static constexpr qsizetype kMaxBodyBytes = 10 * 1024 * 1024;

private:
    HttpResponse answer(const HttpRequest &request);
    HttpResponse route(const HttpRequest &request);
    HttpResponse call(const rpc::Registry &registry, const std::string &name, const HttpRequest &request,
                      bool serverFunction);

    BackendConfig m_config;
    db::Database m_db;
    auth::OtpStore m_otp;
    rpc::Registry m_procedures;
    rpc::Registry m_functions;
    std::unique_ptr<outbound::HttpsClient> m_outbound; // lives on the server's thread, like the core
};

} // namespace orvek::backend
