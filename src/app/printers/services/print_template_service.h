#pragma once

#include "printers/models/print_template_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads and writes of the print template tables. Holds nothing but the client; no
// operation raises: failures are logged, reported under the operation's name and
// answered with the empty value. An authorisation refusal renews the session and
// repeats the call once.
class PrintTemplateService
{
public:
    explicit PrintTemplateService(BackendClient &client);

    // The active global templates by name; nothing on failure.
    QCoro::Task<std::optional<QList<GlobalPrinterTemplatesModel>>> fetchGlobalTemplates() const;
    // The signed-in store's templates by "use_for"; nothing when there are none or on failure.
    QCoro::Task<std::optional<QList<PrintTemplateModel>>> fetchTemplatesForStore() const;
    // Inserts the template, or merges it into the row with its id, as live or draft,
    // always under the signed-in store. True when the written row comes back.
    QCoro::Task<bool> updateTemplatesForStore(PrintTemplateModel record, bool isActive) const;
    // False on failure.
    QCoro::Task<bool> deleteTemplatesForStore(QString id) const;
    QCoro::Task<std::optional<QList<BlockCatalogModel>>> fetchBlockCatalog() const;
    // By "scope".
    QCoro::Task<std::optional<QList<FieldCatalogModel>>> fetchFieldCatalog() const;

private:
    BackendClient *client_;
};

} // namespace orvek
