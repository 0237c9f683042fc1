/*
 * Keeps the store's payment methods in step with the backend while the screen edits them. The
 * catalogue is read first, then the store's list; the methods on offer to add are the catalogue
 * rows the store does not use yet. Edits replace the shown rows through showMethods() or
 * showMethodAt(), which also move the revision, and the backend's answer then decides whether they
 * stay. Flag changes wait in one queue per method, so a single writer at a time works on a method.
 * The coroutines hold a QPointer to the controller and test it after a wait before using members
 * again.
 */
#include "store/screens/paymentsettings/controllers/store_payment_settings_controller.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "store/models/payment_method_name.h"
#include "core/registry.h"
#include "store/store_events.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace orvek {

namespace {

// The flag fields of a method in column order, with their column names.
using PaymentFlagField = std::optional<bool> StorePaymentMethodModel::*;
using PaymentChangeField = std::optional<bool> PaymentFlagChange::*;
// Ties a column name to the matching member of the method and of the change, so one loop handles
// the flags alike. A new flag needs a row in the table below and a member in both structs.
struct PaymentFlagColumn
{
    const char *column;
    PaymentFlagField inMethod;
    PaymentChangeField inChange;
};
constexpr PaymentFlagColumn paymentFlagColumns[] = {
    {"enabled_for_sale", &StorePaymentMethodModel::enabledForSale, &PaymentFlagChange::enabledForSale},
    {"enabled_for_refund", &StorePaymentMethodModel::enabledForRefund, &PaymentFlagChange::enabledForRefund},
    {"allow_split", &StorePaymentMethodModel::allowSplit, &PaymentFlagChange::allowSplit},
    {"allow_declare", &StorePaymentMethodModel::allowDeclare, &PaymentFlagChange::allowDeclare},
};

bool anyPaymentFlag(const PaymentFlagChange &change)
{
    for (const auto &flag : paymentFlagColumns)
        if ((change.*flag.inChange).has_value())
            return true;
    return false;
}

} // namespace

// An unset flag shows as No, and is noted as No.
PaymentFlagChange PaymentFlagChange::valuesIn(const StorePaymentMethodModel &method) const
{
    PaymentFlagChange values;
    // A change that sets allowSplit on a method where it is unset gives allowSplit = false and
    // leaves the other flags empty, so applying the result later touches that flag alone.
    for (const auto &flag : paymentFlagColumns)
        if ((this->*flag.inChange).has_value())
            values.*flag.inChange = (method.*flag.inMethod).value_or(false);
    return values;
}

void PaymentFlagChange::applyTo(StorePaymentMethodModel &method) const
{
    for (const auto &flag : paymentFlagColumns)
        if ((this->*flag.inChange).has_value())
            method.*flag.inMethod = this->*flag.inChange;
}

// Used to narrow an undo: {sale, split} without a later {split} leaves {sale}.
PaymentFlagChange PaymentFlagChange::without(const PaymentFlagChange &later) const
{
    PaymentFlagChange rest = *this;
    for (const auto &flag : paymentFlagColumns)
        if ((later.*flag.inChange).has_value())
            rest.*flag.inChange = std::nullopt;
    return rest;
}

StorePaymentSettingsController::StorePaymentSettingsController(StorePaymentMethodServices service, QObject *parent)
    : LoadingController(parent), service_(service)
{
}

void StorePaymentSettingsController::onInit()
{
    Controller::onInit();
    // The returned task is dropped on purpose of no wait: a QCoro task starts at once and runs on
    // without its handle.
    fetchPaymentMethods();
}

QCoro::Task<> StorePaymentSettingsController::fetchPaymentMethods()
{
    QPointer<StorePaymentSettingsController> self(this);
    // The catalogue comes first, so that a successful read has set the labels before the store's
    // rows are shown.
    auto master = fetchPaymentMethodMaster();
    co_await master;
    if (!self)
        co_return;
    auto store = fetchStorePaymentMethods();
    co_await store;
}

QCoro::Task<> StorePaymentSettingsController::fetchPaymentMethodMaster()
{
    QPointer<StorePaymentSettingsController> self(this);
    // Stays on when this coroutine ends, whether the read worked or not;
    // fetchStorePaymentMethods(), which fetchPaymentMethods() runs next, turns it off.
    setLoading(true);
    auto read = service_.fetchMasterPaymentMethods();
    std::optional<QList<PaymentMethodMasterModel>> master = co_await read;
    if (!self || !master)
        co_return;
    master_ = std::move(*master);
    QHash<QString, QString> labels;
    for (const PaymentMethodMasterModel &row : master_)
        if (row.id && row.label)
            labels.insert(*row.id, shownPaymentMethodName(row.code.value_or(QString()), *row.label));
    storeMethods_.setLabels(std::move(labels));
    // The choices are derived from master_, so a new catalogue means working them out again.
    updateAvailable();
    bumpRevision();
}

QCoro::Task<> StorePaymentSettingsController::fetchStorePaymentMethods()
{
    QPointer<StorePaymentSettingsController> self(this);
    setLoading(true);
    auto read = service_.fetchStorePaymentMethods();
    std::optional<QList<StorePaymentMethodModel>> methods = co_await read;
    if (!self)
        co_return;
    // A failed read keeps the rows shown so far, but the loading flag still goes off below.
    if (methods)
        showMethods(std::move(*methods));
    setLoading(false);
}

QString StorePaymentSettingsController::getPaymentMethodLabel(const QString &methodId) const
{
    if (!methodId.isEmpty())
        for (const PaymentMethodMasterModel &row : master_)
            if (row.id == methodId)
                return shownPaymentMethodName(row.code.value_or(QString()),
                                              row.label.value_or(QString::fromLatin1(StorePaymentMethodListModel::kUnknownLabel)));
    return QString::fromLatin1(StorePaymentMethodListModel::kUnknownLabel);
}

QCoro::Task<> StorePaymentSettingsController::addPaymentMethod(QString methodId)
{
    QPointer<StorePaymentSettingsController> self(this);
    // An id the catalogue does not hold is dropped without a write.
    const bool inCatalogue = std::any_of(master_.cbegin(), master_.cend(),
                                         [&](const PaymentMethodMasterModel &row) { return row.id == methodId; });
    if (!inCatalogue)
        co_return;
    StorePaymentMethodModel method;
    method.methodId = methodId;
    method.isEnabled = true;
    // Positions count from 0: with three methods in the list, the new one gets 3.
    method.displayOrder = storeMethods_.methods().size();
    method.enabledForSale = true;
    method.enabledForRefund = true;
    method.allowSplit = true;
    auto added = service_.addStorePaymentMethod(method);
    const bool stored = co_await added;
    if (self && stored) {
        // The list is read again rather than appended to, so the new row shows as the backend
        // stored it.
        auto reload = fetchStorePaymentMethods();
        co_await reload;
    }
}

QCoro::Task<> StorePaymentSettingsController::removePaymentMethod(QString methodId)
{
    QPointer<StorePaymentSettingsController> self(this);
    const int row = rowOf(methodId);
    if (row < 0)
        co_return;
    QList<StorePaymentMethodModel> methods = storeMethods_.methods();
    // The row and its old index are kept for the way back if the backend refuses.
    const StorePaymentMethodModel removed = methods.takeAt(row);
    showMethods(methods);
    auto deletion = service_.deleteStorePaymentMethod(methodId);
    const bool deleted = co_await deletion;
    if (!self || deleted)
        co_return;
    // Taken afresh, because the list may have changed during the wait. The row returns to its old
    // index, or to the end of a list that has become shorter: old row 3 with two rows left goes in
    // at 2.
    methods = storeMethods_.methods();
    methods.insert(std::min<qsizetype>(row, methods.size()), removed);
    showMethods(std::move(methods));
}

void StorePaymentSettingsController::togglePaymentMethodSetting(const QString &methodId,
                                                                const PaymentFlagChange &change)
{
    const int row = rowOf(methodId);
    if (row < 0 || !anyPaymentFlag(change))
        return;
    StorePaymentMethodModel method = storeMethods_.methods().at(row);
    // The old values have to be read before the change is applied, or an undo would put back the
    // new ones.
    const PaymentFlagChange before = change.valuesIn(method);
    change.applyTo(method);
    showMethodAt(row, method);
    QList<FlagWrite> &queue = flagWrites_[methodId];
    queue.append(FlagWrite{change, before});
    // A longer queue already has a writer whose loop will reach this entry; a second one would
    // write out of order. The queue reference must not be used after this call, since the writer
    // may remove the hash entry.
    if (queue.size() == 1)
        writeFlagsInOrder(methodId);
}

QCoro::Task<> StorePaymentSettingsController::writeFlagsInOrder(QString methodId)
{
    QPointer<StorePaymentSettingsController> self(this);
    bool allStored = true;
    // The entry being written stays in the queue until its answer is in, so its size cannot drop
    // to zero during a write and a new tap does not start a second writer.
    while (!flagWrites_.value(methodId).isEmpty()) {
        const int row = rowOf(methodId);
        if (row < 0) {
            // Removed meanwhile: there is no row left to write.
            flagWrites_.remove(methodId);
            co_return;
        }
        const StorePaymentMethodModel current = storeMethods_.methods().at(row);
        auto update = service_.updateStorePaymentMethod(current);
        const bool stored = co_await update;
        if (!self)
            co_return;
        // Looked up after the wait, as a reference held across it could dangle when other methods'
        // taps changed the hash. New taps are only appended, so the first entry is still the one
        // just answered.
        QList<FlagWrite> &queue = flagWrites_[methodId];
        const FlagWrite done = queue.takeFirst();
        if (stored)
            continue;
        allStored = false;
        // Undo this tap's flags, but not those a later tap set again: that tap's
        // own write carries its value.
        PaymentFlagChange undo = done.before;
        for (const FlagWrite &later : queue)
            undo = undo.without(later.change);
        // The row may have moved or gone during the wait; a removed method has nothing to put
        // back.
        const int nowAt = rowOf(methodId);
        if (nowAt >= 0) {
            StorePaymentMethodModel method = storeMethods_.methods().at(nowAt);
            undo.applyTo(method);
            showMethodAt(nowAt, method);
        }
    }
    flagWrites_.remove(methodId);
    // One word for a Save, however many flags it wrote; a refused write said its own.
    if (allStored)
        toastSaved("payment_method_saved");
}

QCoro::Task<> StorePaymentSettingsController::reorderPaymentMethods(int oldIndex, int newIndex)
{
    QPointer<StorePaymentSettingsController> self(this);
    QList<StorePaymentMethodModel> methods = storeMethods_.methods();
    // newIndex may equal the list's size, which means a drop behind the last row; oldIndex has to
    // name an existing row.
    if (oldIndex < 0 || oldIndex >= methods.size() || newIndex < 0 || newIndex > methods.size())
        co_return;
    const StorePaymentMethodModel moved = methods.takeAt(oldIndex);
    // Taking the row out shifts the later ones up by one. In A B C, moving 0 to 3 inserts A at 2
    // and gives B C A.
    methods.insert(newIndex > oldIndex ? newIndex - 1 : newIndex, moved);
    // Renumbers the whole list from 0, so the positions written match the order shown.
    for (qsizetype position = 0; position < methods.size(); ++position)
        methods[position].displayOrder = position;
    showMethods(methods);
    auto write = service_.updateStorePaymentMethodOrder(methods);
    const bool stored = co_await write;
    if (!self)
        co_return;
    if (stored) {
        refreshCheckoutMethods();
    } else {
        // After a refusal the shown rows still carry the new positions; a successful reload
        // replaces them with the stored ones.
        auto reload = fetchStorePaymentMethods();
        co_await reload;
    }
}

// Checkout lists the methods in the store's order and selects the first: after a
// new order it reads them again and selects the new first one.
void StorePaymentSettingsController::refreshCheckoutMethods()
{
    emit StoreEvents::instance().paymentMethodsChanged();
}

void StorePaymentSettingsController::refresh()
{
    fetchStorePaymentMethods();
}

void StorePaymentSettingsController::add(const QString &methodId)
{
    addPaymentMethod(methodId);
}

void StorePaymentSettingsController::confirmRemove(const QString &methodId)
{
    askAndRemove(methodId);
}

// The id is taken by value because the caller's string may be gone by the time the question is
// answered.
QCoro::Task<> StorePaymentSettingsController::askAndRemove(QString methodId)
{
    QPointer<StorePaymentSettingsController> self(this);
    const QString label = getPaymentMethodLabel(methodId);
    auto asked = Messenger::instance().confirm(
        trKey("remove_payment_method"), trParams(QStringLiteral("remove_payment_method_conf"), {{QStringLiteral("name"), label}}),
        trKey("remove"), trKey("cancel"));
    const bool confirmed = co_await asked;
    if (self && confirmed) {
        auto removal = removePaymentMethod(methodId);
        co_await removal;
    }
}

void StorePaymentSettingsController::setFlag(const QString &methodId, const QString &flag, bool value)
{
    PaymentFlagChange change;
    // An unknown name matches no column, so the change stays empty and
    // togglePaymentMethodSetting() ignores it.
    for (const auto &column : paymentFlagColumns)
        if (flag == QLatin1String(column.column))
            change.*column.inChange = value;
    togglePaymentMethodSetting(methodId, change);
}

void StorePaymentSettingsController::move(int oldIndex, int newIndex)
{
    reorderPaymentMethods(oldIndex, newIndex);
}

QVariantMap StorePaymentSettingsController::flagsOf(const QString &methodId) const
{
    const int row = rowOf(methodId);
    if (row < 0)
        return {};
    const StorePaymentMethodModel &method = storeMethods_.methods().at(row);
    QVariantMap flags;
    for (const auto &column : paymentFlagColumns) {
        const std::optional<bool> &value = method.*column.inMethod;
        // An unset flag keeps its key with an empty QVariant, so it can be told apart from a No.
        flags.insert(QLatin1String(column.column), value ? QVariant(*value) : QVariant());
    }
    return flags;
}

// The index holds only until the list changes, which is why writeFlagsInOrder() asks again after
// its wait. Returns -1 when no row has the id.
int StorePaymentSettingsController::rowOf(const QString &methodId) const
{
    const auto &methods = storeMethods_.methods();
    for (qsizetype row = 0; row < methods.size(); ++row)
        if (methods.at(row).methodIdText() == methodId)
            return static_cast<int>(row);
    return -1;
}

// For changes in which methods are listed or in what order: the used ids may differ, so the
// choices are worked out again as well.
void StorePaymentSettingsController::showMethods(QList<StorePaymentMethodModel> methods)
{
    storeMethods_.setMethods(std::move(methods));
    updateAvailable();
    bumpRevision();
}

// For changes inside one row only. The method's id has to stay the same, as the choices are not
// rebuilt here.
void StorePaymentSettingsController::showMethodAt(int row, const StorePaymentMethodModel &method)
{
    storeMethods_.replaceMethod(row, method);
    bumpRevision();
}

void StorePaymentSettingsController::updateAvailable()
{
    QSet<QString> used;
    for (const StorePaymentMethodModel &method : storeMethods_.methods())
        used.insert(method.methodIdText());
    QList<PaymentMethodMasterModel> choices;
    // A catalogue row without an id cannot be matched with the store's methods, so it stays among
    // the choices.
    for (const PaymentMethodMasterModel &row : master_)
        if (!row.id || !used.contains(*row.id))
            choices.append(row);
    available_.setChoices(std::move(choices));
}

// QML cannot watch the result of a method such as flagsOf(); a binding that also reads the
// revision is evaluated again when this signal comes.
void StorePaymentSettingsController::bumpRevision()
{
    ++revision_;
    emit revisionChanged();
}

} // namespace orvek
