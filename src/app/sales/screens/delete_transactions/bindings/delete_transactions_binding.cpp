/*
 * Registers a factory for the delete transactions controller and returns what the registry finds
 * for that type. Registration comes first, because the lookup goes by type alone.
 */
#include "sales/screens/delete_transactions/bindings/delete_transactions_binding.h"

#include "core/registry.h"
#include "sales/screens/delete_transactions/controllers/delete_transactions_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *deleteTransactionsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<DeleteTransactionsController>([] { return new DeleteTransactionsController(BackendClient::instance()); });
    return registry.find<DeleteTransactionsController>();
}

} // namespace orvek
