#pragma once

#include "core/controller.h"
#include "home/screens/home/controllers/home_scale_link.h"
#include "home/screens/home/models/home_page_type.h"
#include "people/controllers/session_rights_follower.h"
#include "widgets/top_bar_state.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;
class BillingController;
class BillingModeFlags;
class Menucontroller;
class RestaurantController;
class StoresettingsService;

Q_MOC_INCLUDE("sales/screens/billing/controllers/billing_controller.h")
Q_MOC_INCLUDE("home/screens/menu/controllers/menucontroller.h")
Q_MOC_INCLUDE("restaurant/screens/restaurant/controllers/restaurant_controller.h")

// The home page view: which pages it has (from the billing modes), which one shows,
// the store name, and the weighing-scale link whose readings it publishes as text.
// The view owns the page animation; the controller asks for moves with
// pageMoveRequested and learns the shown page from pageShown. What the top bar over
// the order shows lives in its TopBarState, which the sales screen hands to the bar.
class HomeController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by HomeBinding")
    Q_PROPERTY(bool isScaleConnected READ isScaleConnected NOTIFY isScaleConnectedChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString weightText READ weightText NOTIFY weightTextChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeNameChanged)
    Q_PROPERTY(int currentPageType READ currentPageTypeValue NOTIFY currentPageTypeChanged)
    Q_PROPERTY(int currentPageIndex READ currentPageIndex WRITE setCurrentPageIndex NOTIFY currentPageIndexChanged)
    Q_PROPERTY(QVariantList pageOrder READ pageOrderForView NOTIFY pageOrderChanged)
    Q_PROPERTY(int maxPageIndex READ maxPageIndex NOTIFY pageOrderChanged)
    Q_PROPERTY(bool restaurantBillingEnabled READ restaurantBillingEnabled NOTIFY pageOrderChanged)
    // The pages' own controllers.
    Q_PROPERTY(orvek::Menucontroller *menu READ menu CONSTANT)
    Q_PROPERTY(orvek::BillingController *sales READ sales CONSTANT)
    Q_PROPERTY(orvek::RestaurantController *board READ board CONSTANT)
public:
    // What the Connect button says when Bluetooth stands in the way.
    static constexpr auto kNoBluetooth = "This device has no Bluetooth: the saved scale cannot be reached from it.";
    static constexpr auto kNoScaleNoBluetooth = "No scale is saved, and this device has no Bluetooth to find one.";
    static constexpr auto kBluetoothWasOff = "Bluetooth is off: turn it on, then press Connect again.";

    static constexpr auto disconnectedWeightText = "0.000 kg";
    static constexpr int programmaticMoveMs = 100;
    static constexpr int keyMoveMs = 300;

    enum class BluetoothState { Unsupported, Off, On };
    using BluetoothProbe = std::function<BluetoothState()>;
    using BluetoothSwitch = std::function<void()>;

    using ScaleLinkFactory = std::function<std::unique_ptr<HomeScaleLink>()>;

    // Finds each page's controller when its page first asks: a page the billing modes
    // leave out never makes one (the board would read the floors for nothing).
    struct Pages
    {
        std::function<Menucontroller *()> menu;
        std::function<BillingController *()> sales;
        std::function<RestaurantController *()> board;
    };

    explicit HomeController(BackendClient &client, ScaleLinkFactory scaleLinkFactory = makeHomeScaleLink,
                            Pages pages = {}, QObject *parent = nullptr);
    ~HomeController() override;

    void onInit() override;
    void onClose() override;

    bool isScaleConnected() const { return topBar_.scaleConnected(); }
    bool isConnecting() const { return topBar_.scaleConnecting(); }
    QString deviceName() const { return topBar_.deviceName(); }
    QString weightText() const { return topBar_.weightText(); }
    QString storeName() const { return topBar_.storeName(); }
    TopBarState *topBar() { return &topBar_; }
    HomePageType currentPageType() const { return currentPageType_; }
    int currentPageTypeValue() const { return static_cast<int>(currentPageType_); }
    int currentPageIndex() const { return currentPageIndex_; }
    void setCurrentPageIndex(int index);
    QList<HomePageType> pageOrder() const;
    QVariantList pageOrderForView() const;
    int maxPageIndex() const { return static_cast<int>(pageOrder().size()) - 1; }
    bool restaurantBillingEnabled() const;
    Menucontroller *menu() const { return pages_.menu ? pages_.menu() : nullptr; }
    BillingController *sales() const { return pages_.sales ? pages_.sales() : nullptr; }
    RestaurantController *board() const { return pages_.board ? pages_.board() : nullptr; }

    // Refreshes the store name, the store profile kept on this device and the
    // member's rights (the owner may have changed them since the sign-in).
    QCoro::Task<> getStoreDetails();
    Q_INVOKABLE void refreshStoreDetails() { getStoreDetails(); }

    // The scale: connect the stored device, the sheet's Connect button, disconnect.
    QCoro::Task<> connectScale();
    QCoro::Task<> checkAndEnableBluetooth();
    QCoro::Task<> disconnectScale();
    Q_INVOKABLE void pressConnect() { checkAndEnableBluetooth(); }
    Q_INVOKABLE void pressDisconnect() { disconnectScale(); }

    // Page moves asked for by the menu, the top bar and the table board.
    Q_INVOKABLE void goToMenuPage(bool closeRouteFirst);
    Q_INVOKABLE void goToRestaurantPage();
    Q_INVOKABLE void onBackPressed();
    Q_INVOKABLE void moveToPage(int index, int durationMs = programmaticMoveMs);
    // Arrow keys: true when the key counts as handled.
    Q_INVOKABLE bool stepPage(int delta);
    // The view reports every page change (swipe, key or animation).
    Q_INVOKABLE void pageShown(int index);
    // The back action: asks whether to leave the application.
    Q_INVOKABLE void confirmExit();

    // Tests and platforms without a Bluetooth adapter API replace these.
    void setBluetoothAccess(BluetoothProbe probe, BluetoothSwitch switchOn);
    HomeScaleLink *scaleLink() const { return scaleLink_.get(); }
    SessionRightsFollower *rights() { return &rights_; }

signals:
    void isScaleConnectedChanged();
    void isConnectingChanged();
    void deviceNameChanged();
    void weightTextChanged();
    void storeNameChanged();
    void currentPageTypeChanged();
    void currentPageIndexChanged();
    void pageOrderChanged();
    void pagesRebuilding();
    // durationMs 0 jumps without animation.
    void pageMoveRequested(int index, int durationMs);

private:
    void ensurePageOrderAlignment();
    void movePageTo(HomePageType type);
    void handleReading(const WeightReading &reading);
    void handleDisconnected();
    void setScaleConnected(bool connected);
    void setConnecting(bool connecting);
    void setDeviceName(const QString &name);
    void setWeightText(const QString &text);
    void setStoreName(const QString &name);
    void setCurrentPageType(HomePageType type);
    QCoro::Task<> initBluetoothAutoReconnect();
    QCoro::Task<> runExitDialog();
    static void showToast(const QString &text);

    TopBarState topBar_;
    SessionRightsFollower rights_;
    Pages pages_;
    HomePageType currentPageType_ = HomePageType::Billing;
    int currentPageIndex_ = 1;
    QList<HomePageType> shownOrder_;

    BackendClient *client_;
    std::unique_ptr<BillingModeFlags> billingModes_;
    std::unique_ptr<StoresettingsService> storeSettingsService_;
    ScaleLinkFactory scaleLinkFactory_;
    std::unique_ptr<HomeScaleLink> scaleLink_;
    QList<QMetaObject::Connection> readingSubscription_;
    BluetoothProbe bluetoothProbe_;
    BluetoothSwitch bluetoothSwitchOn_;
};

} // namespace orvek
