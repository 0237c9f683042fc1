// The table transfer of the sales screen: the open order of one table moves to
// another, or joins that table's open order. The target is claimed first, so a
// table another terminal has just opened stops the transfer before anything
// moved; every step's answer is checked, and the source table is freed only
// once the target holds the order.
#include "sales/screens/billing/controllers/table_transfer.h"
#include "core/session/session.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/translations/app_translations.h"
#include "restaurant/models/table_order_storage.h"
#include "restaurant/controllers/restaurant_data_controller.h"
#include "restaurant/services/restaurant_services.h"
#include "restaurant/models/table_status.h"
#include "people/services/user_service.h"
#include "platform/backend_client/backend_client.h"
#include "sales/screens/billing/controllers/held_order_flow.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/till_details.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTableTransfer, "orvek.billing.transfer")

namespace orvek {

namespace {

// A step of the transfer that did not do what it had to.
class TransferStepFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void requireTransferStep(bool done, const char *step)
{
    if (!done)
        throw TransferStepFailed(step);
}

} // namespace

TableTransfer::TableTransfer(Order order, Parts parts, BackendClient *client, RouteOpener openRoute, QObject *parent)
    : QObject(parent),
      order_(std::move(order)),
      lines_(parts.lines),
      amounts_(parts.amounts),
      context_(parts.context),
      held_(parts.held),
      till_(parts.till),
      client_(client),
      openRoute_(std::move(openRoute))
{
}

BackendClient &TableTransfer::client() const
{
    if (!client_)
        throw std::logic_error("The sales screen has no backend client.");
    return *client_;
}

QCoro::Task<> TableTransfer::showConfirmationDialog(QString message, std::function<QCoro::Task<>()> action,
                                                    QString title)
{
    QPointer self(this);
    auto ask = Messenger::instance().confirm(title, message, QStringLiteral("Yes"), QStringLiteral("No"));
    const bool yes = co_await ask;
    if (self && yes && action)
        action();
}

QCoro::Task<> TableTransfer::run()
{
    QPointer self(this);
    if (lines_->items().isEmpty()) {
        order_.toast(trKey(QStringLiteral("please_add_item")));
        co_return;
    }
    TablesModel source = TablesModel::fromVariant(context_->selectedTable());
    if (!context_->selectedTable().isValid() || !source.id)
        co_return;
    auto park = held_->autoHold();
    co_await park;
    if (!self)
        co_return;

    const QVariantMap pickArguments{{QStringLiteral("isTransferMode"), true},
                                    {QStringLiteral("sourceTableId"), *source.id}};
    auto pick = openRoute_(QStringLiteral("/restaurant"), pickArguments);
    const QVariant picked = co_await pick;
    if (!self || picked.metaType() != QMetaType::fromType<TablesModel>())
        co_return;
    TablesModel target = picked.value<TablesModel>();
    if (!target.id)
        co_return;

    auto openOrders = held_->services().listHeldOrders(QStringLiteral("restaurant"), *target.id);
    const auto targetOrders = co_await openOrders;
    if (!self)
        co_return;
    const std::optional<QString> targetHeldId =
        targetOrders && !targetOrders->isEmpty() ? targetOrders->first().id : std::nullopt;
    const bool merge = targetHeldId.has_value();

    if (!till_->isTableTransferEnable()) {
        order_.toast(trKey(QStringLiteral("table_transfer_disabled")));
        co_return;
    }
    if (!order_.requireRight(QStringLiteral("pos.table_transfer")))
        co_return;
    const QString question = (merge ? QStringLiteral("Merge current order with ") : QStringLiteral("Move current order to "))
                             + target.labelOrCode() + QStringLiteral("?");
    const QString confirm = trKey(QStringLiteral("confirm")), cancel = trKey(QStringLiteral("cancel"));
    auto ask = Messenger::instance().confirm(QStringLiteral("Transfer Table?"), question, confirm, cancel);
    const bool confirmed = co_await ask;
    if (!self || !confirmed)
        co_return;

    try {
        const QString memberId = sessionMemberId(client()).value_or(QString());
        RestaurantServices tables(client());

        // 1. The target becomes ours; the holder the board let us unlock may lose it.
        auto claim = tables.claimTable(*target.id, memberId, {target.lockOwner()});
        const TableWriteOutcome claimed = co_await claim;
        if (!self)
            co_return;
        if (claimed.kind == TableWriteOutcome::heldByAnother) {
            UserService users(client());
            auto lookup = users.getUserById(claimed.holderId);
            const auto holder = co_await lookup;
            const QString name = holder && holder->displayName && !holder->displayName->isEmpty()
                                     ? *holder->displayName
                                     : QStringLiteral("another staff member");
            throw TransferStepFailed(("Table opened by " + name + ".").toStdString());
        }
        requireTransferStep(claimed.ok(), "the target table could not be claimed");
        if (claimed.row)
            target = *claimed.row;

        // 2. The order moves under the target. A merge opens the target's order (taken
        // over from a terminal that had it open, if the board let this member
        // unlock it) in place of the source's, which was saved as it stands above:
        // the target table keeps its one open order.
        const QList<ProductModel> movedLines = lines_->items();
        const BillDiscount movedDiscount = amounts_->billDiscount();
        const QString sourceHeldId = context_->currentHeldOrderId();
        const QVariant sourceTable = context_->selectedTable();
        context_->setSelectedTable(target.toVariantMap());
        if (merge) {
            auto restore = held_->restoreHeldOrder(*targetHeldId, HeldOrderFlow::RestoreInto::replacingTheSavedScreen,
                                                   true);
            const bool restored = co_await restore;
            if (!self)
                co_return;
            if (!restored) {
                context_->setSelectedTable(sourceTable);
                throw TransferStepFailed("the target table's order could not be opened");
            }
            QList<ProductModel> lines = lines_->items();
            lines.append(movedLines);
            // The moved lines bring the discount they were given along.
            amounts_->setDiscount(amounts_->billDiscount().joinedWith(movedDiscount));
            order_.loadLines(std::move(lines));
        } else {
            auto readNumber = TableOrderStorage::getOrderNumber(*source.id);
            const auto number = co_await readNumber;
            if (!self)
                co_return;
            if (number) {
                auto keep = TableOrderStorage::setOrderNumber(*target.id, *number);
                co_await keep;
            }
        }
        auto save = held_->autoHold();
        const bool saved = co_await save;
        if (!self)
            co_return;
        requireTransferStep(saved && !context_->currentHeldOrderId().isEmpty(), "the order could not be saved to the target table");
        if (!sourceHeldId.isEmpty() && sourceHeldId != context_->currentHeldOrderId()) {
            auto release = held_->services().releaseHeldOrder(sourceHeldId);
            const bool released = co_await release;
            if (!self)
                co_return;
            requireTransferStep(released, "the source table's order could not be removed");
        }

        // 3. Only now is the source table free.
        source.status = tableStatusName(TableStatus::free);
        source.setLockOwner({});
        auto free = tables.updateTablestatus(source, true);
        const auto freed = co_await free;
        if (!self)
            co_return;
        requireTransferStep(freed == true, "the source table could not be freed");
        auto dropNumber = TableOrderStorage::clearOrderNumber(*source.id);
        co_await dropNumber;

        target.status = tableStatusName(TableStatus::occupied);
        target.setLockOwner(memberId);
        auto occupy = tables.updateTablestatus(target, false);
        const auto occupied = co_await occupy;
        if (!self)
            co_return;
        requireTransferStep(occupied == true, "the target table could not be marked occupied");
        context_->setSelectedTable(target.toVariantMap());

        // Every screen that shows tables reads the session's one store of them.
        if (auto *tables = ControllerRegistry::instance().find<RestaurantDataController>())
            tables->reloadTables();
        order_.toast(QStringLiteral("Transfer Successful!"));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qCWarning(lcTableTransfer).noquote() << "Transfer error:" << error.what();
        order_.toast(QStringLiteral("Transfer Failed: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace orvek
