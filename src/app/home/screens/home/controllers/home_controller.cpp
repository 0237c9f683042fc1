/*
 * Keeps the home page's state: the page order, the page shown, the store profile and the scale
 * link. Page moves are requests to the view: the index changes at once, and the page type follows
 * when the view reports back through pageShown. Scale readings and link changes are written to the
 * top bar state, whose signals are relayed as this controller's own. Work that waits for storage,
 * the network or the scale runs in coroutines that nobody here awaits, so they check a QPointer
 * before they touch the controller again. onInit creates the scale link and onClose takes it down.
 */
#include "home/screens/home/controllers/home_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "core/storages/store_records.h"
#include "sales/screens/billing/controllers/live_weight_source.h"
#include "home/screens/home/controllers/billing_mode_flags.h"
#include "home/screens/menu/controllers/menucontroller.h"
#include "store/services/storedetails_service.h"
#include "store/services/storesettings_service.h"

#include <QBluetoothLocalDevice>
#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHome, "orvek.home")

namespace orvek {

namespace {

HomeController::BluetoothState probeLocalAdapter()
{
    QBluetoothLocalDevice adapter;
    if (!adapter.isValid())
        return HomeController::BluetoothState::Unsupported;
    // Any host mode other than powered off counts as On, whether or not the adapter is
    // discoverable.
    return adapter.hostMode() == QBluetoothLocalDevice::HostPoweredOff
               ? HomeController::BluetoothState::Off
               : HomeController::BluetoothState::On;
}

void switchLocalAdapterOn()
{
    QBluetoothLocalDevice adapter;
    // This only asks for power and does not wait for the adapter to come up.
    if (adapter.isValid())
        adapter.powerOn();
}

bool isBluetoothKind(const QString &kind)
{
    // Every kind that does not map to Tcp is treated as needing the adapter.
    return deviceTypeOrBle(kind) != DeviceType::Tcp;
}

} // namespace

// The billing-mode callback captures this but runs only on a later flag change. The page order
// therefore stays empty until onInit aligns it.
HomeController::HomeController(BackendClient &client, ScaleLinkFactory scaleLinkFactory, Pages pages,
                               QObject *parent)
    : Controller(parent),
      pages_(std::move(pages)),
      client_(&client),
      billingModes_(std::make_unique<BillingModeFlags>([this] { ensurePageOrderAlignment(); })),
      storeSettingsService_(std::make_unique<StoresettingsService>(client)),
      scaleLinkFactory_(std::move(scaleLinkFactory)),
      bluetoothProbe_(probeLocalAdapter),
      bluetoothSwitchOn_(switchLocalAdapterOn)
{
    // The starting values are set before the relays are connected, so they raise no change signals
    // from this controller.
    topBar_.setWeightText(QString::fromLatin1(disconnectedWeightText));
    topBar_.setTableBoardShown(restaurantBillingEnabled());
    // The top bar state is the only place these values are kept. Without the relays, bindings to
    // this controller's properties would not update.
    connect(&topBar_, &TopBarState::storeNameChanged, this, &HomeController::storeNameChanged);
    connect(&topBar_, &TopBarState::scaleConnectedChanged, this, &HomeController::isScaleConnectedChanged);
    connect(&topBar_, &TopBarState::scaleConnectingChanged, this, &HomeController::isConnectingChanged);
    connect(&topBar_, &TopBarState::deviceNameChanged, this, &HomeController::deviceNameChanged);
    connect(&topBar_, &TopBarState::weightTextChanged, this, &HomeController::weightTextChanged);
    // These run the other way: requests made on the top bar call the controller.
    connect(&topBar_, &TopBarState::storeDetailsRequested, this, &HomeController::refreshStoreDetails);
    connect(&topBar_, &TopBarState::menuPageRequested, this, &HomeController::goToMenuPage);
    connect(&topBar_, &TopBarState::tableBoardRequested, this, &HomeController::goToRestaurantPage);
    connect(&topBar_, &TopBarState::scaleConnectRequested, this, &HomeController::pressConnect);
    connect(&topBar_, &TopBarState::scaleDisconnectRequested, this, &HomeController::pressDisconnect);
    rights_.follow(session());
    connect(this, &Controller::sessionChanged, this, [this] { rights_.follow(session()); });
}

// Defined here because the header only forward-declares types held by unique_ptr, and deleting
// them needs their full definitions.
HomeController::~HomeController() = default;

void HomeController::onInit()
{
    // An empty factory falls back to the standard link.
    scaleLink_ = scaleLinkFactory_ ? scaleLinkFactory_() : makeHomeScaleLink();
    readingSubscription_ = {
        QObject::connect(scaleLink_.get(), &HomeScaleLink::reading, this, &HomeController::handleReading),
        QObject::connect(scaleLink_.get(), &HomeScaleLink::readingError, this, [](const QString &error) {
            qCWarning(lcHome).noquote() << "Scale reading error: " + error;
        }),
        // A scale that went away must not leave its last weight for the order to use.
        QObject::connect(scaleLink_.get(), &HomeScaleLink::linkLost, this, &HomeController::handleDisconnected),
    };
    // The profile load is started, not awaited, so the pages are aligned without waiting for the
    // network.
    getStoreDetails();
    ensurePageOrderAlignment();
    initBluetoothAutoReconnect();
}

void HomeController::onClose()
{
    // The list is emptied as it is read, so a second close finds nothing to disconnect.
    // Disconnecting before stop keeps signals from the closing link away from the handlers.
    for (const auto &connection : std::exchange(readingSubscription_, {}))
        QObject::disconnect(connection);
    // The link is closed here, synchronously: a disconnect left running after the
    // controller is gone would touch a released link.
    if (auto link = std::move(scaleLink_))
        link->stop();
}

void HomeController::setBluetoothAccess(BluetoothProbe probe, BluetoothSwitch switchOn)
{
    // Either function may be empty: an empty probe counts as Bluetooth being on, and an empty
    // switch is skipped.
    bluetoothProbe_ = std::move(probe);
    bluetoothSwitchOn_ = std::move(switchOn);
}

// ---- pages ----

QList<HomePageType> HomeController::pageOrder() const
{
    return homePageOrder(billingModes_->standard(), billingModes_->restaurant());
}

QVariantList HomeController::pageOrderForView() const
{
    QVariantList list;
    // The view gets the order last announced, not a freshly computed one, so the list changes
    // together with pageOrderChanged.
    for (HomePageType type : shownOrder_)
        list.append(static_cast<int>(type));
    return list;
}

bool HomeController::restaurantBillingEnabled() const
{
    return billingModes_->restaurant();
}

void HomeController::ensurePageOrderAlignment()
{
    // Runs at start and after each billing-mode change. The first run compares with an empty list,
    // so any pages at all count as a rebuild.
    const auto order = pageOrder();
    const bool rebuilt = order != shownOrder_;
    // The view stops reporting page changes before its pages go, so the indexes it
    // passes through while rebuilding never reach the current page.
    if (rebuilt)
        emit pagesRebuilding();
    // Type and index are settled before pageOrderChanged, so a view that reads them on that signal
    // finds values that fit the new order.
    setCurrentPageType(keptHomePage(order, currentPageType_));
    const int index = static_cast<int>(order.indexOf(currentPageType_));
    const bool moved = index != currentPageIndex_;
    setCurrentPageIndex(index);
    if (rebuilt) {
        shownOrder_ = order;
        topBar_.setTableBoardShown(restaurantBillingEnabled());
        emit pageOrderChanged();
    }
    // The move follows pageOrderChanged because the index refers to the new pages. If the kept
    // page now sits at 0 and the index was 1, the view jumps to 0 without animation.
    if (moved)
        emit pageMoveRequested(index, 0);
}

void HomeController::setCurrentPageIndex(int index)
{
    // An unchanged index emits nothing, so a view that writes back the index it was given starts
    // no loop.
    if (index == currentPageIndex_)
        return;
    currentPageIndex_ = index;
    emit currentPageIndexChanged();
}

void HomeController::setCurrentPageType(HomePageType type)
{
    if (type == currentPageType_)
        return;
    currentPageType_ = type;
    emit currentPageTypeChanged();
    // Other terminals sell meanwhile: the menu's figures are read again each time it shows.
    if (type == HomePageType::Menu)
        if (Menucontroller *shown = menu())
            shown->refreshFigures();
}

void HomeController::pageShown(int index)
{
    // The index is often set already by moveToPage. The type is not, so this is where a requested
    // move changes the page type.
    setCurrentPageIndex(index);
    const auto order = pageOrder();
    if (index >= 0 && index < order.size())
        setCurrentPageType(order.at(index));
}

void HomeController::moveToPage(int index, int durationMs)
{
    // An index outside the current order is ignored, and the view is not asked to move.
    if (index < 0 || index > maxPageIndex())
        return;
    emit pageMoveRequested(index, durationMs);
    setCurrentPageIndex(index);
}

void HomeController::movePageTo(HomePageType type)
{
    // A page that the billing modes leave out has index -1, so asking for it does nothing.
    const int index = static_cast<int>(pageOrder().indexOf(type));
    if (index >= 0)
        moveToPage(index);
}

bool HomeController::stepPage(int delta)
{
    const int target = currentPageIndex_ + delta;
    // With three pages the last index is 2: a step of 1 from there gives 3 and no move, yet the
    // key still counts as handled.
    if (target >= 0 && target <= maxPageIndex()) {
        emit pageMoveRequested(target, keyMoveMs);
        setCurrentPageIndex(target);
    }
    return true;
}

void HomeController::goToMenuPage(bool closeRouteFirst)
{
    if (closeRouteFirst)
        Router::instance().back(true);
    movePageTo(HomePageType::Menu);
}

void HomeController::goToRestaurantPage()
{
    movePageTo(HomePageType::Restaurant);
}

void HomeController::onBackPressed()
{
    // With standard billing off there may be no billing page to return to, so back goes to the
    // first page.
    if (billingModes_->standard())
        movePageTo(HomePageType::Billing);
    else
        moveToPage(0);
}

void HomeController::confirmExit()
{
    runExitDialog();
}

QCoro::Task<> HomeController::runExitDialog()
{
    // No member is used after the wait, so this coroutine needs no QPointer guard.
    const bool exit = co_await Messenger::instance().confirm(trKey("exit_app"), trKey("exit_confirmation"),
                                                             trKey("exit"), trKey("cancel"));
    if (exit)
        QCoreApplication::quit();
}

// ---- store profile ----

QCoro::Task<> HomeController::getStoreDetails()
{
    // The controller may be destroyed during any wait below, so self is tested before members are
    // used again.
    QPointer<HomeController> self(this);
    rights_.reread();
    try {
        StoredetailsService service(*client_);
        auto fetch = service.fetchStoreDetails();
        const auto details = co_await fetch;
        if (!self || !details)
            co_return;
        const auto &store = details->store;
        // A missing store and a missing field both read as an empty string.
        auto field = [&store](std::optional<QString> storeprofile::Store::*member) {
            return store ? ((*store).*member).value_or(QString()) : QString();
        };
        setStoreName(field(&storeprofile::Store::name));
        // The profile copy is the answering store's: a store other than the one
        // the records were kept for takes none of them over.
        const QString storeId = field(&storeprofile::Store::id);
        if (!storeId.isEmpty()) {
            // Entering the store's records is awaited before the saves below, so the profile is
            // not written ahead of the switch.
            auto entering = StoreRecords::enter(storeId);
            co_await entering;
        }
        // The mobile number is written only when the answer has one, so an earlier one stays. The
        // other fields are written even when empty: a store without a location clears the saved
        // address.
        if (details->mobileNumber)
            co_await SecureStorage::saveMobile(*details->mobileNumber);
        co_await SecureStorage::saveBusinessName(field(&storeprofile::Store::name));
        co_await SecureStorage::saveStoreId(storeId);
        co_await SecureStorage::saveBusinessAddress(field(&storeprofile::Store::location));
        // The settings service is a member, hence another test. After its answer only local data
        // and static saves are used.
        if (!self)
            co_return;

        const auto row = co_await storeSettingsService_->fetchStoreSettings();
        if (!row)
            co_return;
        co_await SecureStorage::saveMerchantName(row->metadataText(&storesettings::Metadata::merchantName));
        co_await SecureStorage::saveUpiId(row->metadataText(&storesettings::Metadata::upiId));
        co_await SecureStorage::saveTaxId(row->taxId.value_or(QString()));
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << "Error in getStoreDetails: " + QString::fromUtf8(error.what());
    }
}

void HomeController::setStoreName(const QString &name)
{
    topBar_.setStoreName(name);
}

// ---- scale ----

void HomeController::handleReading(const WeightReading &reading)
{
    // A raw text of 1.250 with unit KG shows as "1.250 kg", and so does one with no unit.
    const QString unit = reading.unit.isEmpty() ? QStringLiteral("kg") : reading.unit.toLower();
    setWeightText(reading.raw + QLatin1Char(' ') + unit);
    // A reading is itself proof of a link, so it marks the scale connected even outside
    // connectScale.
    setScaleConnected(true);
    // The order takes the parsed kilograms from here rather than from the text.
    LiveWeightSource::instance().publish(reading);
}

void HomeController::handleDisconnected()
{
    // Shared by a lost link, a failed connect and a disconnect. Repeating it is harmless, since it
    // only sets the same idle state.
    LiveWeightSource::instance().clear();
    setScaleConnected(false);
    setWeightText(QString::fromLatin1(disconnectedWeightText));
}

QCoro::Task<> HomeController::initBluetoothAutoReconnect()
{
    // Only the stored scale's name is restored here. The link itself is opened by connectScale.
    QPointer<HomeController> self(this);
    try {
        const auto device = co_await SecureStorage().getDevice();
        if (self)
            setDeviceName(device ? device->name : QString());
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << "Reading the stored scale failed: " + QString::fromUtf8(error.what());
    }
}

QCoro::Task<> HomeController::connectScale()
{
    QPointer<HomeController> self(this);
    // Each way out with the controller still alive must clear this flag, or the top bar stays in
    // its connecting state.
    setConnecting(true);
    try {
        const auto device = co_await SecureStorage().getDevice();
        if (!self)
            co_return;
        // With no usable scale stored, the user is sent to the device screen. The flag is cleared
        // here because this return skips the end of the method.
        if (!device || device->id.isEmpty()) {
            emit topBar_.sheetCloseRequested();
            Router::instance().push(QStringLiteral("/devices"));
            setConnecting(false);
            co_return;
        }
        const DeviceType type = deviceTypeOrBle(device->type);
        // Stored parameters that are no JSON object connect as an empty map.
        std::optional<nlohmann::ordered_json> params = nlohmann::ordered_json::object();
        if (device->params && device->params->is_object())
            params = device->params;
        // The inner try covers the link and tells the user when it fails. The outer one covers
        // failures such as reading the stored device, which are only logged.
        try {
            bool connected = false;
            // The link is null before onInit and after onClose. That counts as not connected
            // rather than as an error.
            if (HomeScaleLink *link = scaleLink_.get()) {
                auto connecting = link->connectToDevice(device->id, type, params);
                connected = co_await connecting;
            }
            if (!self)
                co_return;
            if (connected) {
                setScaleConnected(true);
                setDeviceName(device->name.isEmpty() ? QStringLiteral("Unknown Device") : device->name);
            } else {
                handleDisconnected();
                showToast(QStringLiteral("Scale not available"));
            }
        } catch (const std::exception &error) {
            qCWarning(lcHome).noquote() << "Error during scale connect: " + QString::fromUtf8(error.what());
            if (!self)
                co_return;
            handleDisconnected();
            showToast(QStringLiteral("Unable to connect scale"));
        }
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << "Connect failed: " + QString::fromUtf8(error.what());
        if (self)
            handleDisconnected();
    }
    if (self)
        setConnecting(false);
}

QCoro::Task<> HomeController::checkAndEnableBluetooth()
{
    // The Connect button works as a toggle: after the Bluetooth check it disconnects a connected
    // scale and connects otherwise.
    QPointer<HomeController> self(this);
    try {
        // A TCP scale needs no Bluetooth: only the Bluetooth link kinds wait for the adapter.
        const auto device = co_await SecureStorage().getDevice();
        if (!self)
            co_return;
        // With no stored device the adapter is checked too, since its kind is unknown.
        const bool needsBluetooth = !device || isBluetoothKind(device->type);
        if (needsBluetooth) {
            switch (bluetoothProbe_ ? bluetoothProbe_() : BluetoothState::On) {
            case BluetoothState::Unsupported:
                // A press must answer: without Bluetooth no Bluetooth scale is reached, and
                // without a scale at all the scale screen says what can be done instead.
                if (!device || device->id.isEmpty()) {
                    Messenger::instance().toast(QString::fromLatin1(kNoScaleNoBluetooth), Messenger::Warning);
                    emit topBar_.sheetCloseRequested();
                    Router::instance().push(QStringLiteral("/devices"));
                } else {
                    Messenger::instance().toast(QString::fromLatin1(kNoBluetooth), Messenger::Warning);
                }
                co_return;
            case BluetoothState::Off:
                // Power-on is not awaited, so the press ends here and the message asks for another
                // one.
                if (bluetoothSwitchOn_)
                    bluetoothSwitchOn_();
                Messenger::instance().toast(QString::fromLatin1(kBluetoothWasOff), Messenger::Warning);
                co_return;
            case BluetoothState::On:
                break;
            }
        }
        if (isScaleConnected()) {
            // The disconnect is started without waiting, and the next line resets the top bar at
            // once. disconnectScale resets it again when it finishes.
            disconnectScale();
            handleDisconnected();
        } else {
            co_await connectScale();
        }
    } catch (const std::exception &error) {
        qCWarning(lcHome).noquote() << QString::fromUtf8(error.what());
    }
}

QCoro::Task<> HomeController::disconnectScale()
{
    QPointer<HomeController> self(this);
    if (HomeScaleLink *link = scaleLink_.get()) {
        // A failing disconnect is only logged, so the idle state below is set either way.
        try {
            co_await link->disconnect();
        } catch (const std::exception &error) {
            qCWarning(lcHome).noquote() << "Error disconnecting scale: " + QString::fromUtf8(error.what());
        }
    }
    if (self)
        handleDisconnected();
}

void HomeController::setScaleConnected(bool connected)
{
    // Like the setters below, this writes only to the top bar state. The controller's own change
    // signal comes from the relay made in the constructor.
    topBar_.setScaleConnected(connected);
}

void HomeController::setConnecting(bool connecting)
{
    topBar_.setScaleConnecting(connecting);
}

void HomeController::setDeviceName(const QString &name)
{
    topBar_.setDeviceName(name);
}

void HomeController::setWeightText(const QString &text)
{
    topBar_.setWeightText(text);
}

void HomeController::showToast(const QString &text)
{
    Messenger::instance().toast(text);
}

} // namespace orvek
