/*
 * Supplies the main menu with its figures, names, logo and permitted entries, and carries out the
 * taps made on it. Each load is a coroutine that waits for a service or the secure storage, stores
 * what came and emits a signal, so the page fills in piece by piece. The loads hold a QPointer and
 * check it after the wait, since the controller may be gone by then. A saved bill reads the
 * figures again, and so may a screen opened from here, if it closes with true.
 */
#include "home/screens/menu/controllers/menucontroller.h"
#include "sales/sales_events.h"

#include "core/image/picture_address.h"
#include "core/messenger.h"
#include "people/services/member_sign_out.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/env_config.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "cash/models/latest_open_sheet_model.h"
#include "cash/services/closecash_services.h"
#include "home/screens/home/controllers/billing_mode_flags.h"
#include "home/screens/home/controllers/home_controller.h"
#include "store/services/storesettings_service.h"
#include "restaurant/services/tables_services.h"
#include "platform/backend_client/backend_client.h"
#include "money/money.h"

#include "core/session/session.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace orvek {

Menucontroller::Menucontroller(BackendClient &client, QObject *parent)
    : Controller(parent),
      client_(client),
      closecashServices_(std::make_unique<ClosecashServices>(client_)),
      billingModes_(std::make_unique<BillingModeFlags>([this] {
          // The hint depends on this mode and on the store's tables. The mode's part is announced
          // at once; the read that follows announces again only if the tables' part turned out
          // different.
          emit restaurantModeHintChanged();
          loadStoreHasTables(); // tables laid out while restaurant billing was on
      }))
{
    connect(&SalesEvents::instance(), &SalesEvents::billSaved, this, &Menucontroller::fetchBillDatas);
    // allowed() reads the session, so a changed session must make the page read the categories,
    // quick actions and figures' visibility again.
    connect(this, &Controller::sessionChanged, this, &Menucontroller::permissionsChanged);
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
Menucontroller::~Menucontroller() = default;

void Menucontroller::onInit()
{
    fetchBillDatas();
    loadAppVersion();
    loadStoreSettingsRow();
    loadStoreHasTables();
}

bool Menucontroller::showRestaurantModeHint() const
{
    return storeHasTables_ && !billingModes_->restaurant();
}

QCoro::Task<> Menucontroller::loadStoreHasTables()
{
    // Taken before the wait; it turns null if the controller is deleted while the answer is on its
    // way.
    QPointer<Menucontroller> self(this);
    TablesServices tables(client_);
    auto read = tables.getTables();
    const std::optional<QList<TablesModel>> found = co_await read;
    if (!self || !found) // an unread list leaves the hint as it was
        co_return;
    // Only a change is announced: with the flag already true, a list of three tables ends here,
    // while an empty list goes on and turns the flag off.
    if (self->storeHasTables_ == !found->isEmpty())
        co_return;
    self->storeHasTables_ = !found->isEmpty();
    emit self->restaurantModeHintChanged();
}

// ---- permissions ----

void Menucontroller::setPermissionCheck(PermissionCheck check)
{
    // Setting an empty check hands the decision back to the session, as allowed() then passes over
    // it.
    permissionOverride_ = std::move(check);
    emit permissionsChanged();
}

bool Menucontroller::allowed(const QString &code) const
{
    if (permissionOverride_)
        return permissionOverride_(code);
    // Without a session each code is refused. Entries that name no permission still show, because
    // the catalogue does not ask about them.
    return session() && session()->isAllowed(code);
}

QVariantList Menucontroller::categories() const
{
    QVariantList list;
    // storeCountry_ is empty until the store's row has been read, so entries bound to a country
    // are missing at first; loadStoreSettingsRow emits permissionsChanged when the country
    // arrives.
    for (const auto &category :
         filteredMenuCategories([this](const QString &code) { return allowed(code); }, storeCountry_)) {
        QVariantMap shown = category.toVariant();
        shown[QStringLiteral("expanded")] = isCategoryExpanded(category.title);
        list.append(shown);
    }
    return list;
}

// Emits nothing, so folding a card does not rebuild the list; the state is picked up the next time
// categories() runs.
void Menucontroller::setCategoryExpanded(const QString &title, bool expanded)
{
    if (expanded)
        expandedCategories_.insert(title);
    else
        expandedCategories_.remove(title);
}

QVariantList Menucontroller::quickActions() const
{
    QVariantList list;
    for (const auto &action : filteredQuickActions([this](const QString &code) { return allowed(code); }))
        list.append(action.toVariant());
    return list;
}

bool Menucontroller::showQuickFigures() const
{
    return allowed(QString::fromLatin1(quickFiguresPermission));
}

// ---- greeting ----

QString Menucontroller::greetingKey(int hour)
{
    // The limits belong to the later greeting: 11 is still morning, 12 is afternoon, 16 too, and
    // 17 is evening.
    if (hour < 12)
        return QStringLiteral("good_morning");
    if (hour < 17)
        return QStringLiteral("good_afternoon");
    return QStringLiteral("good_evening");
}

QString Menucontroller::greeting() const
{
    // The hour of the store, as every other time on the screen is.
    return trKey(greetingKey(storeHourAt(QDateTime::currentDateTimeUtc())));
}

// ---- figures and names ----

void Menucontroller::fetchBillDatas()
{
    // The tasks are dropped, not awaited: a QCoro task starts at once and runs on after its Task
    // object is gone.
    loadBills();
    loadAppVersion();
}

Money Menucontroller::netSalesOf(const opensheet::Totals *totals)
{
    if (!totals)
        return {};
    // What the sequence took: its sales less what was given back. A summary
    // without its net figure gets it from the two.
    if (totals->net && totals->net->amount)
        return *totals->net->amount;
    // A missing entry and an entry without an amount both count as zero, so a summary with sales
    // only still gives a result.
    const auto amountOf = [](const std::optional<opensheet::Discounts> &entry) {
        return entry && entry->amount ? *entry->amount : Money();
    };
    // abs() makes the sign of the refunds irrelevant: sales of 500 with refunds of 80 or of -80
    // both give 420.
    return amountOf(totals->sales) - amountOf(totals->refunds).abs();
}

QCoro::Task<> Menucontroller::loadBills()
{
    QPointer<Menucontroller> self(this);
    try {
        const auto summary = co_await closecashServices_->rpcLatestOpenSheet();
        if (!self || !summary)
            co_return;
        // The conditional yields a temporary optional, and binding it to a const reference keeps
        // it alive to the end of the block.
        const auto &sales = summary->totals ? summary->totals->sales : std::nullopt;
        // Count, amount and number are replaced even where the summary lacks them, by 0, zero and
        // 1; only the opening time keeps its earlier value.
        billCount_ = QString::number(sales && sales->count ? *sales->count : 0);
        salesAmount_ = netSalesOf(summary->totals ? &*summary->totals : nullptr);
        sequenceNo_ = static_cast<int>(summary->sequenceNo.value_or(1));
        if (summary->openedAt)
            openedAt_ = summary->openedAt;
        emit figuresChanged();
    } catch (const std::exception &) {
        // The figures stay as they were.
    }
}

QString Menucontroller::formattedOpenedDate() const
{
    return openedAt_ ? formatStoreDateTime(*openedAt_) : QStringLiteral("-");
}

QCoro::Task<> Menucontroller::loadAppVersion()
{
    QPointer<Menucontroller> self(this);
    try {
        const QString version = QCoreApplication::applicationVersion();
        const auto business = co_await SecureStorage::getBusinessName();
        // Checked after each of the two waits, because the controller can go away during either.
        if (!self)
            co_return;
        setBusinessName(business.value_or(QString()));
        const auto user = co_await SecureStorage::getUserName();
        if (!self)
            co_return;
        if (user.value_or(QString()) != userName_) {
            userName_ = user.value_or(QString());
            emit userNameChanged();
        }
        appVersion_ = QStringLiteral("V") + version;
        emit appVersionChanged();
    } catch (const std::exception &) {
        // The names stay as they were.
    }
}

QCoro::Task<> Menucontroller::loadStoreSettings()
{
    co_await loadStoreSettingsRow();
}

QCoro::Task<> Menucontroller::loadStoreSettingsRow()
{
    QPointer<Menucontroller> self(this);
    try {
        StoresettingsService service(client_);
        const auto row = co_await service.fetchStoreSettings();
        if (!self || !row)
            co_return;
        const QString logo = pictureAddress(row->metadataText(&storesettings::Metadata::logo));
        // A row without a logo keeps the one on show, and an unchanged address emits nothing.
        if (!logo.isEmpty() && logo != storeLogoUrl_) {
            storeLogoUrl_ = logo;
            emit storeLogoUrlChanged();
        }
        // The name from the secure storage goes first; the row's name only fills a gap.
        if (businessName_.isEmpty() && !row->name.value_or(QString()).isEmpty())
            setBusinessName(*row->name);
        const QString country = row->metadataText(&storesettings::Metadata::countryCode);
        if (country != storeCountry_) {
            storeCountry_ = country;
            emit permissionsChanged(); // what the menu offers depends on it too
        }
    } catch (const std::exception &) {
        // The logo and the name stay as they were.
    }
}

void Menucontroller::setBusinessName(const QString &name)
{
    if (name == businessName_)
        return;
    businessName_ = name;
    emit businessNameChanged();
}

// ---- taps ----

void Menucontroller::openMenuItem(const QString &title)
{
    const MenuItem *item = findMenuItem(title);
    if (!item)
        return;
    if (item->target == MenuTarget::ExternalLink) {
        // For an external link the route field holds a configuration key, not a path, and the
        // value found under it is the address.
        const QString address = EnvConfig::value(item->route);
        // An entry without an address would open nothing and say nothing.
        if (address.trimmed().isEmpty())
            Messenger::instance().toast(trKey(item->title)
                                        + QStringLiteral(" is not set up on this system: it has no address."));
        else
            openLink(address);
        return;
    }
    if (item->awaitsResult())
        openAndReload(*item);
    else
        Router::instance().push(item->route);
}

void Menucontroller::openLink(const QString &link)
{
    // Strict parsing rejects a malformed address instead of repairing it. A bare host name can
    // still parse, but it has no scheme, so the next test turns it away.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        Messenger::instance().toast(QStringLiteral("This link has no valid address on this system."));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        Messenger::instance().toast(QStringLiteral("No application on this system opens ") + url.toString());
}

// The entry is taken by value, so the coroutine owns its copy for as long as the opened screen
// stays up.
QCoro::Task<> Menucontroller::openAndReload(MenuItem item)
{
    QPointer<Menucontroller> self(this);
    const QVariant result = co_await Router::instance().toNamed(item.route);
    // Only a real bool counts: an empty result, or the number 1 that toBool() would accept,
    // reloads nothing.
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        reload(item.reload);
}

void Menucontroller::reload(MenuReload what)
{
    auto &registry = ControllerRegistry::instance();
    switch (what) {
    case MenuReload::None:
        return;
    case MenuReload::Figures:
        fetchBillDatas();
        return;
    case MenuReload::Catalogue:
        // No billing controller in the registry means there is no catalogue to refresh here.
        if (auto *billing = registry.find<BillingController>()) {
            billing->fetchCategories();
            billing->fetchProducts();
        }
        return;
    case MenuReload::StoreDetails:
        fetchBillDatas();
        loadAppVersion();
        if (auto *home = registry.find<HomeController>())
            home->getStoreDetails();
        loadStoreSettings();
        return;
    case MenuReload::Floors:
        loadStoreHasTables();
        // Looked up and called by name, so the compiler checks neither: the class name must match
        // and fetchFloors must stay a slot or invokable.
        if (QObject *restaurant = registry.find(QStringLiteral("orvek::RestaurantController")))
            QMetaObject::invokeMethod(restaurant, "fetchFloors");
        return;
    }
}

void Menucontroller::runQuickAction(int kind)
{
    // The number is the one QuickAction::toVariant put under "kind"; a value that matches no case
    // does nothing.
    switch (static_cast<QuickActionKind>(kind)) {
    case QuickActionKind::NewSale:
        if (auto *home = ControllerRegistry::instance().find<HomeController>())
            home->moveToPage(1);
        return;
    case QuickActionKind::AddProduct:
        addProduct();
        return;
    case QuickActionKind::CloseCash:
        closeCash();
        return;
    }
}

// Does what openAndReload does, but passes the screen an argument, which openAndReload does not.
QCoro::Task<> Menucontroller::addProduct()
{
    QPointer<Menucontroller> self(this);
    const QVariant result = co_await Router::instance().toNamed(QStringLiteral("/products"), true);
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        reload(MenuReload::Catalogue);
}

QCoro::Task<> Menucontroller::closeCash()
{
    QPointer<Menucontroller> self(this);
    const QVariant result = co_await Router::instance().toNamed(QStringLiteral("/closecash"));
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        fetchBillDatas();
}

// ---- sign-out ----

void Menucontroller::signOut()
{
    // Returns at once while the question is still on screen; the coroutine carries on with the
    // answer.
    confirmSignOut();
}

QCoro::Task<> Menucontroller::confirmSignOut()
{
    const bool confirmed = co_await Messenger::instance().confirm(trKey("sign_out"), trKey("sign_out_confirmation"),
                                                                  trKey("sign_out"), trKey("cancel"));
    if (!confirmed)
        co_return;
    // Ends the session at the backend too and leaves on the sign-in screen; the home
    // routes and their controllers go with the stack.
    co_await signOutMember(LoginService(client_));
}

} // namespace orvek
