// Held orders and order numbers of the sales screen: the payload of the open
// order, its auto-save, holding, restoring, listing and releasing.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/storages/secure_storage.h"
#include "sales/screens/billing/models/line_bounds.h"

#include <QDebug>

namespace orvek {

namespace {

QString tableField(const QVariant &table, const char *key)
{
    return table.toMap().value(QString::fromLatin1(key)).toString();
}

// The payload looks a line's printer numbers up in the catalogue when the line has
// none. Every change saves the order, so it gets only the products it may look up,
// found through the code index: scanning a large catalogue once per line per save
// made each scanned item cost milliseconds.
QList<ProductModel> catalogueForPrinterNumbers(const QList<ProductModel> &lines, const CatalogueBrowser &catalogue)
{
    QList<ProductModel> needed;
    for (const auto &line : lines) {
        if (line.printerNumbers || !line.id)
            continue;
        const ProductModel *product = catalogue.findProductByCode(line.code.value_or(QString()));
        if (!product || product->id != line.id)
            return catalogue.catalogueProducts(); // a line the index cannot place: the whole catalogue
        needed.append(*product);
    }
    return needed;
}

} // namespace

QString BillingController::billingModeName() const
{
    return context_->isRestaurantMode() ? QStringLiteral("restaurant") : QStringLiteral("standard");
}

HeldOrderContext BillingController::heldOrderContext() const
{
    return {billingModeName(), context_->isRestaurantMode(), tableField(context_->selectedTable(), "id")};
}

HeldPayloadSource BillingController::heldPayloadSource() const
{
    HeldPayloadSource source;
    source.lines = lines_->items();
    source.orderNumber = context_->orderNumber();
    source.grandTotal = amounts_->grandTotal();
    source.totalTax = amounts_->totalTax();
    source.subtotal = amounts_->subtotal();
    source.customerId = customer_->customerId();
    source.restaurant = context_->isRestaurantMode();
    source.tableId = tableField(context_->selectedTable(), "id");
    source.tableName = tableField(context_->selectedTable(), "label");
    source.floorName = context_->floorName();
    source.kotNote = lines_->kotNote();
    if (!till_->userId().isEmpty())
        source.userId = till_->userId();
    source.userName = till_->userName();
    source.terminalName = till_->terminalName();
    source.catalogue = catalogueForPrinterNumbers(lines_->items(), *catalogue_);
    if (till_->isKOTEnable())
        source.kotStatus = [this](const ProductModel &line) { return lines_->resolveKotStatus(line); };
    source.now = clock_();
    source.kotSentAt = kitchen_->sentAt();
    return source;
}

Json BillingController::buildHeldOrderPayload() const
{
    return orvek::buildHeldOrderPayload(heldPayloadSource(), &heldLineCache_);
}

std::unique_ptr<HeldOrderSaver> BillingController::makeHeldOrderSaver()
{
    auto saver = std::make_unique<HeldOrderSaver>(
        &heldServices_, HeldOrderSaver::Hooks{
                            .savesAllowed = [this] { return !context_->editModesOn() && !isClearingInputs_; },
                            .payload = [this] { return buildHeldOrderPayload(); },
                            .modeName = [this] { return billingModeName(); },
                            .keepsDeviceCopy = [this] { return !context_->isRestaurantMode(); }});
    connect(this, &BillingController::autoSaveRequested, saver.get(), &HeldOrderSaver::triggerAutoSave);
    connect(saver.get(), &HeldOrderSaver::currentHeldOrderIdChanged, this, [this] {
        context_->setCurrentHeldOrderId(heldSaver_->currentHeldOrderId());
    });
    return saver;
}

std::unique_ptr<OrderNumbers> BillingController::makeOrderNumbers()
{
    auto numbers = std::make_unique<OrderNumbers>(
        &heldServices_, OrderNumbers::Context{.isRestaurant = [this] { return context_->isRestaurantMode(); },
                                              .modeName = [this] { return billingModeName(); },
                                              .tableId = [this] { return tableField(context_->selectedTable(), "id"); }});
    connect(numbers.get(), &OrderNumbers::orderNumberChanged, this, [this] {
        context_->setOrderNumber(orderNumbers_->orderNumber());
    });
    return numbers;
}

QCoro::Task<> BillingController::holdOrder()
{
    if (context_->editModesOn() || isClearingInputs_) {
        showToast(translated("cannot_hold_in_mode"));
        co_return;
    }
    if (lines_->items().isEmpty()) {
        showToast(translated("please_add_item"));
        co_return;
    }
    co_await persistHeldOrder(true, QStringLiteral("failed_to_hold_order"), true, true);
}

QCoro::Task<bool> BillingController::autoHold()
{
    if (context_->editModesOn() || lines_->items().isEmpty())
        co_return true;
    co_return co_await persistHeldOrder(false, QStringLiteral("Failed to auto-hold the current order"), false, false);
}

QCoro::Task<bool> BillingController::persistHeldOrder(bool clearInputsAfter, QString failureMessage, bool isNewOrder,
                                                      bool showSuccessToast)
{
    if (context_->editModesOn() || isClearingInputs_)
        co_return false;
    QPointer<BillingController> self(this);
    HeldOrderSaver *saver = heldSaver_.get();
    // Holding writes the row itself; no auto-save may create a second one meanwhile.
    co_await saver->acquire();
    if (!self)
        co_return false;
    std::optional<QString> heldId;
    try {
        const Json payload = buildHeldOrderPayload();
        const QString mode = billingModeName();
        const QString id = saver->currentHeldOrderId();
        bool updated = false;
        if (!id.isEmpty()) {
            const auto answer = co_await heldServices_.updateHeldOrder(payload, id, mode);
            updated = answer == std::optional<bool>(true);
        }
        if (updated) {
            heldId = id;
        } else {
            heldId = co_await heldServices_.createHeldOrder(payload, mode);
            if (heldId && !heldId->isEmpty() && id.isEmpty() && self && !context_->isRestaurantMode())
                co_await SecureStorage::clearHeldOrder(mode);
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "holdBill Exception: " << error.what();
        heldId.reset();
    }
    if (!self)
        co_return false;
    saver->release();
    if (!heldId || heldId->isEmpty()) {
        showToast(translated(failureMessage.toUtf8().constData()));
        co_return false;
    }
    try {
        if (isNewOrder) {
            co_await orderNumbers_->clearOrderNumberForContext();
            if (self)
                co_await orderNumbers_->getOrderNumber();
        }
        if (!self)
            co_return false;
        if (showSuccessToast)
            showToast(translated("order_held"));
        if (clearInputsAfter) {
            // The held order keeps its row; the screen starts an empty order.
            isClearingInputs_ = true;
            const QString keepNumber = context_->orderNumber();
            resetOrderLines();
            lines_->setKotNote({});
            kitchen_->setSentAt({});
            isClearingInputs_ = false;
            context_->setOrderNumber(keepNumber);
        } else {
            saver->adoptHeldOrder(*heldId);
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "holdBill Exception: " << error.what();
        showToast(translated(failureMessage.toUtf8().constData()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> BillingController::claimHeldOrderForScreen(QString id, bool fromList)
{
    QPointer<BillingController> self(this);
    if (heldSaver_->currentHeldOrderId() == id && !id.isEmpty())
        co_return true; // already on this screen
    HeldOrderSaver *saver = heldSaver_.get();
    co_await saver->waitForGiveBacks();
    if (!self)
        co_return false;
    auto reach = heldServices_.claimHeldOrder(id);
    const HeldOrderClaim claim = co_await reach;
    if (!self)
        co_return false;
    switch (claim.kind) {
    case HeldOrderClaim::claimed:
        co_return true;
    case HeldOrderClaim::taken:
        showToast(translated("held_order_taken"));
        co_return false;
    case HeldOrderClaim::gone: {
        // No row: only this device's own copy of the order may still open.
        if (!fromList)
            co_return true;
        std::optional<Json> copy;
        if (!context_->isRestaurantMode()) {
            auto read = SecureStorage::getHeldOrder(billingModeName());
            copy = co_await read;
        }
        if (!self)
            co_return false;
        if (copy && copy->is_object() && copy->value("id", Json()) == Json(id.toStdString()))
            co_return true;
        showToast(translated("held_order_gone"));
        co_return false;
    }
    case HeldOrderClaim::failed:
        break;
    }
    // The backend could not say: an order picked from its list stays where it
    // is; one reopened by the screen falls back on what this device keeps.
    if (fromList)
        showToast(translated("failed_to_restore_order"));
    co_return !fromList;
}

QCoro::Task<bool> BillingController::restoreHeldOrder(QString id, RestoreInto into)
{
    QPointer<BillingController> self(this);
    auto claim = claimHeldOrderForScreen(id, false);
    const bool ours = co_await claim;
    if (!self || !ours)
        co_return false;
    auto restore = restoreClaimedHeldOrder(id, into);
    const bool restored = co_await restore;
    if (self && !restored && heldSaver_->currentHeldOrderId() != id) {
        auto letGo = heldServices_.giveBackHeldOrder(id); // it stays held, free for any terminal
        co_await letGo;
    }
    co_return restored;
}

QCoro::Task<bool> BillingController::restoreClaimedHeldOrder(QString id, RestoreInto into)
{
    QPointer<BillingController> self(this);
    // The cashier may add lines while the order is looked up: into an empty cart, such a
    // line keeps the screen rather than vanish under the restored order.
    const auto cartTaken = [this, into] { return into == RestoreInto::emptyCart && !lines_->items().isEmpty(); };
    try {
        if (heldSaver_->currentHeldOrderId() != id) {
            if (cartTaken())
                co_return false;
            const bool parked = co_await autoHold();
            if (!parked)
                co_return false; // the current order was not parked: nothing is replaced
        }
        if (!self)
            co_return false;
        const HeldOrderContext context = heldOrderContext();
        auto order = co_await findRestorableHeldOrder(heldServices_, id, context);
        if (!self || !order)
            co_return false;
        // Looked up before anything changes: no wait falls inside the replacement.
        const QString heldCustomerId = order->data->customerId.value_or(QString());
        auto customerLookup = customer_->customerById(heldCustomerId);
        std::optional<CustomerModel> heldCustomer = co_await customerLookup;
        if (!self)
            co_return false;

        QList<ProductModel> lines;
        for (const auto &item : order->data->items) {
            try {
                lines.append(lineFromHeldItem(item, catalogue_->catalogueProducts()));
            } catch (const std::exception &error) {
                qWarning().noquote() << "restoreHeldOrder: skipped a line: " << error.what();
            }
        }
        // A line the order could not take stays held, with the order it belongs to.
        for (const auto &line : lines) {
            if (const auto problem = linebounds::lineProblem(line)) {
                showToast(*problem);
                co_return false;
            }
        }
        if (cartTaken())
            co_return false;
        // A new generation before anything changes: late saves of the order
        // that was on the screen no longer attach to this one. No wait until the
        // lines are in: a line added in one would be replaced by them.
        heldSaver_->adoptHeldOrder(order->id.value_or(QString()));
        orderNumbers_->setOrderNumber(order->data->orderNumber.value_or(QString()));
        context_->setOrderNumber(orderNumbers_->orderNumber());
        lines_->setKotNote(order->data->note.value_or(QString()));
        kitchen_->setSentAt(order->kotSentAt);
        customer_->setCustomer(heldCustomerId, std::move(heldCustomer));
        loadOrderItems(std::move(lines)); // totals, and with them the save
        auto persistNumber = orderNumbers_->persistOrderNumberForContext(context_->orderNumber());
        co_await persistNumber;
        if (!self)
            co_return false;

        const QString heldId = heldSaver_->currentHeldOrderId();
        if (!context.restaurant && !heldId.isEmpty()) {
            // Standard orders move to the device until their next save makes a row.
            co_await keepRestoredOrderOnDevice(heldServices_, heldId, buildHeldOrderPayload(), context);
            if (!self)
                co_return false;
            if (heldSaver_->currentHeldOrderId() == heldId)
                heldSaver_->adoptHeldOrder({});
        }
        co_return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "restoreHeldOrder Exception: " << error.what();
        if (self)
            showToast(translated("failed_to_restore_order"));
        co_return false;
    }
}

QCoro::Task<bool> BillingController::pickHeldOrder(HeldOrdersModel order)
{
    QPointer<BillingController> self(this);
    const QString id = order.id.value_or(QString());
    // Taken first: a terminal that lost the order to another writes no copy of it.
    auto claim = claimHeldOrderForScreen(id, true);
    const bool ours = co_await claim;
    if (!self || !ours)
        co_return false;
    if (!context_->isRestaurantMode())
        co_await SecureStorage::saveHeldOrder(order.toJson(), billingModeName());
    if (!self)
        co_return false;
    auto restore = restoreClaimedHeldOrder(id, RestoreInto::parkingTheScreen);
    const bool restored = co_await restore;
    if (!self || !restored) {
        if (self && heldSaver_->currentHeldOrderId() != id) {
            auto letGo = heldServices_.giveBackHeldOrder(id);
            co_await letGo;
        }
        co_return false; // the row stays: a failed restore must not lose the order
    }
    co_return co_await releaseHeldOrder(id);
}

QCoro::Task<bool> BillingController::releaseHeldOrder(QString id)
{
    if (id.trimmed().isEmpty())
        co_return false;
    QPointer<BillingController> self(this);
    const bool released = co_await heldServices_.releaseHeldOrder(id);
    if (!released || !self)
        co_return false;
    if (heldSaver_->currentHeldOrderId() == id)
        heldSaver_->adoptHeldOrder({}); // the order on the screen has no row now; its next save makes one
    co_await listHeldOrders();
    co_return true;
}

QCoro::Task<> BillingController::forgetHeldOrder()
{
    co_await heldSaver_->forgetCurrentOrder();
}

} // namespace orvek
