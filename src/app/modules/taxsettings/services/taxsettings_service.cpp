/*
 * Reads the tax configurations through readList, with its default options, a query closure and a
 * row parser.
 */
#include "modules/taxsettings/services/taxsettings_service.h"

#include "helpers/services/list_read.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

TaxsettingsService::TaxsettingsService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<TaxsettingsModel>>> TaxsettingsService::fetchTaxes() const
{
    BackendClient *client = client_;
    // Neither a filter nor an order is set here, so callers must not rely on a particular
    // sequence.
    auto query = [client]() { return client->from(QStringLiteral("tax_configurations")).select().execute(); };
    auto read = readList<TaxsettingsModel>(QStringLiteral("fetchTaxes"), query, &taxsettingsModelFromJson);
    co_return co_await read;
}

} // namespace orvek
