/*
 * Runs the form that creates or edits one restaurant table. The route's argument decides the mode
 * once, in onInit(): a table fills the fields and makes submit() an update, while a floor id or
 * nothing leaves it a create. The setters only store text; checking waits for submit(), which
 * validates, writes through the tables service and then either closes the route or feeds the
 * refusal back through validate(). Floors load separately, and the search narrows a second list so
 * the full one stays intact.
 */
#include "restaurant/screens/create_table/controllers/create_table_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "restaurant/models/table_size_class.h"
#include "platform/backend_client/backend_client.h"

#include <QPointer>

namespace orvek {

// The services are built from options_.client, so options_ must stay declared before them in the
// class: members are initialised in declaration order.
CreateTableController::CreateTableController(RestaurantScreenOptions options, QObject *parent)
    : Controller(parent), options_(completedRestaurantScreenOptions(std::move(options), this)),
      tablesServices_(*options_.client), floorServices_(*options_.client), floors_(this),
      filteredFloors_(this)
{
}

void CreateTableController::onInit()
{
    const QVariant argument = options_.routeArguments();
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()
        || argument.metaType() == QMetaType::fromType<TablesModel>()) {
        // A table that cannot be parsed leaves table_ empty, and the screen then opens as a blank
        // create form.
        try {
            table_ = TablesModel::fromVariant(argument);
        } catch (const std::exception &) {
            table_.reset();
        }
    }
    if (table_) {
        label_ = table_->labelText();
        code_ = table_->codeText();
        seatCount_ = table_->seatCount ? QString::number(*table_->seatCount) : QString();
        selectedFloorId_ = table_->floorId;
        // A table without an active flag counts as active. The flag has no field here; submit()
        // sends it back as loaded.
        isActive_ = table_->isActive.value_or(true);
    } else if (argument.metaType() == QMetaType::fromType<QString>()) {
        selectedFloorId_ = argument.toString();
    }
    fetchFloors();
}

void CreateTableController::setLabel(const QString &text)
{
    if (text == label_)
        return;
    label_ = text;
    emit labelChanged();
}

void CreateTableController::setCode(const QString &text)
{
    if (text == code_)
        return;
    code_ = text;
    // The refusal belonged to the old code, so it must not be shown against the new one.
    codeError_.reset();
    emit codeChanged();
}

void CreateTableController::setSeatCount(const QString &text)
{
    if (text == seatCount_)
        return;
    seatCount_ = text;
    emit seatCountChanged();
}

QString CreateTableController::selectedFloorName() const
{
    if (!selectedFloorId_)
        return {};
    for (const FloorsModel &floor : floors_.floors())
        if (floor.id == selectedFloorId_)
            return floor.name && !floor.name->isEmpty() ? *floor.name : QStringLiteral("Unnamed");
    return {};
}

QCoro::Task<> CreateTableController::fetchFloors()
{
    QPointer self(this);
    auto read = floorServices_.getFloors();
    std::optional<QList<FloorsModel>> floors = co_await read;
    // The controller can be destroyed while the read is pending; after that no member may be
    // touched.
    if (!self)
        co_return;
    // A read that gives no value is treated as an empty list. The search list is refilled in full,
    // whatever query was active.
    floors_.setFloors(floors.value_or(QList<FloorsModel>()));
    filteredFloors_.setFloors(floors_.floors());
    // The id has not changed, but selectedFloorName is looked up in the loaded floors and shares
    // this signal, so a preselected floor gets its name only now.
    emit selectedFloorIdChanged();
}

void CreateTableController::filterFloors(const QString &query)
{
    if (query.isEmpty()) {
        filteredFloors_.setFloors(floors_.floors());
        return;
    }
    const QString wanted = query.toLower();
    QList<FloorsModel> matching;
    for (const FloorsModel &floor : floors_.floors())
        if (floor.nameText().toLower().contains(wanted))
            matching.append(floor);
    filteredFloors_.setFloors(std::move(matching));
}

void CreateTableController::selectFloor(const QString &floorId)
{
    // An empty id is stored as no floor, so "none chosen" compares equal to the initial state.
    const std::optional<QString> chosen = floorId.isEmpty() ? std::nullopt : std::optional<QString>(floorId);
    if (chosen == selectedFloorId_)
        return;
    selectedFloorId_ = chosen;
    emit selectedFloorIdChanged();
}

QString CreateTableController::seatCountMessage(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Seat Count cannot be empty");
    bool whole = false;
    // toInt() reports failure for text that is not a whole int, overflow included: " 4 " passes,
    // while "0", "2.5" and "abc" get the message below.
    const int seats = text.trimmed().toInt(&whole);
    return whole && seats >= 1 ? QString() : QStringLiteral("Enter a valid number");
}

bool CreateTableController::validate()
{
    // The four messages are worked out before the result is returned, so one press shows the
    // problems of several fields together.
    labelMessage_ = namecheck::problem(names::NameKind::RestaurantTable, label_, QStringLiteral("Name cannot be empty"));
    if (code_.trimmed().isEmpty())
        codeMessage_ = QStringLiteral("Code cannot be empty");
    else
        codeMessage_ = codeError_.value_or(QString());
    floorMessage_ = selectedFloorId().isEmpty() ? QStringLiteral("Floor cannot be empty") : QString();
    seatMessage_ = seatCountMessage(seatCount_);
    emit messagesChanged();
    return labelMessage_.isEmpty() && codeMessage_.isEmpty() && floorMessage_.isEmpty() && seatMessage_.isEmpty();
}

void CreateTableController::setSaving(bool on)
{
    if (on == isSaving_)
        return;
    isSaving_ = on;
    emit isSavingChanged();
}

QCoro::Task<> CreateTableController::submit()
{
    if (isSaving_)
        co_return;
    // Without this, an earlier refusal would make validate() fail again and the same code could
    // never be sent a second time.
    codeError_.reset();
    if (!validate())
        co_return;
    QPointer self(this);
    setSaving(true);
    // Only the id and store are copied from the edited table. Its position is left unset in an
    // update; x and y are filled in only on the create path.
    TablesModel written;
    if (table_) {
        written.id = table_->id;
        written.storeId = table_->storeId;
    }
    written.floorId = selectedFloorId_;
    written.code = code_.trimmed();
    written.label = namecheck::kept(label_);
    bool whole = false;
    // validate() has just accepted this same text, so the number parses here.
    const int seats = seatCount_.trimmed().toInt(&whole);
    if (whole)
        written.seatCount = seats;
    written.isActive = isActive_;
    std::optional<TableFieldErrors> refused;
    if (table_) {
        auto update = tablesServices_.updateTable(written);
        refused = co_await update;
    } else {
        // A spot of its own on the floor, clear of the tables already there; when the
        // floor cannot be read the table takes the default spot.
        auto read = tablesServices_.getTables(selectedFloorId_);
        const std::optional<QList<TablesModel>> onFloor = co_await read;
        if (!self)
            co_return;
        if (onFloor) {
            const QPoint spot = freePlanSpot(*onFloor, written.seatCount);
            written.x = spot.x();
            written.y = spot.y();
        }
        auto create = tablesServices_.createTable(written);
        refused = co_await create;
    }
    if (!self)
        co_return;
    // Saving ends before the outcome is handled, so a refused form can be submitted again.
    setSaving(false);
    if (!refused) {
        options_.closeRoute(true);
        co_return;
    }
    // The answer about the code is stored first because validate() copies codeError_ into
    // codeMessage_. A refusal without a "code" entry clears it, and "_general" goes to a toast.
    const QVariant code = refused->value(QStringLiteral("code"));
    codeError_ = code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
    validate();
    const QString general = refused->value(QStringLiteral("_general")).toString();
    if (!general.isEmpty())
        Messenger::instance().toast(general, Messenger::Error);
}

void CreateTableController::cancel()
{
    options_.closeRoute(false);
}

} // namespace orvek
