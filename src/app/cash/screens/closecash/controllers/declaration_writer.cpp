/*
 * Runs writes to the device's secure store through one pending slot: save and clear both fill it,
 * and a loop, started when none is running, empties it and then signals idle.
 */
#include "cash/screens/closecash/controllers/declaration_writer.h"

#include "core/storages/secure_storage.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcClosecash)

namespace orvek {

DeclarationWriter &DeclarationWriter::instance()
{
    // Never deleted, so no destructor runs at exit under a suspended drain.
    static DeclarationWriter *writer = new DeclarationWriter;
    return *writer;
}

void DeclarationWriter::save(QString storeId, nlohmann::ordered_json record)
{
    issue(Write{std::move(storeId), std::move(record)});
}

void DeclarationWriter::clear(QString storeId)
{
    issue(Write{std::move(storeId), std::nullopt});
}

void DeclarationWriter::issue(Write write)
{
    pending_ = std::move(write);
    if (!running_)
        drain();
}

QCoro::Task<> DeclarationWriter::drain()
{
    // Set before the first co_await, so a request made meanwhile only fills the slot.
    running_ = true;
    while (pending_) {
        const Write write = std::move(*pending_);
        // Emptied before the write starts, so a value found afterwards is a newer request.
        pending_.reset();
        // Caught inside the loop, so a failed write neither blocks the next one nor leaves
        // running_ set.
        try {
            if (write.record) {
                auto save = SecureStorage::saveClosecashDeclaration(write.storeId, *write.record);
                co_await save;
            } else {
                auto clear = SecureStorage::clearClosecashDeclaration(write.storeId);
                co_await clear;
            }
        } catch (const std::exception &error) {
            // The declaration on screen stays; only its copy on the device is behind.
            qCWarning(lcClosecash).noquote() << "Saving the cash declaration failed: " + QString::fromUtf8(error.what());
        }
    }
    running_ = false;
    emit idle();
}

} // namespace orvek
