/*
 * Ties each route path to the function that prepares its screen, the QML view to load and the
 * transition to show it with. The includes supply the binding functions, and routes() lists them
 * in one constant table that is built once and then shared. A binding and its view sit side by
 * side in the same screen folder, under "bindings" and "views". Some folders serve two routes:
 * "/roles" and "/create-role" both load from the roles folder, as "/feedback" and
 * "/contact-support" do from the feedback folder, so not every route has an include named after
 * it.
 */
#include "routes/app_pages.h"

#include "printers/screens/add_printer/bindings/add_printer_binding.h"
#include "printers/screens/create_print_template/bindings/create_print_template_binding.h"
#include "sales/screens/bill_preview/bindings/bill_preview_binding.h"
#include "sales/screens/billing/bindings/billing_binding.h"
#include "sales/screens/billhistory/bindings/billhistory_binding.h"
#include "cash/screens/cash_drawers/bindings/cash_drawers_binding.h"
#include "cash/screens/closecash/bindings/closecash_binding.h"
#include "cash/screens/create_cash_drawer/bindings/create_cash_drawer_binding.h"
#include "sales/screens/delete_transactions/bindings/delete_transactions_binding.h"
#include "sales/screens/bills/bindings/bills_binding.h"
#include "catalogue/screens/categories/bindings/categories_binding.h"
#include "catalogue/screens/create_cetegory/bindings/create_cetegory_binding.h"
#include "reports/screens/charts/bindings/charts_binding.h"
#include "customers/screens/create_customer/bindings/create_customer_binding.h"
#include "catalogue/screens/create_price_list/bindings/create_price_list_binding.h"
#include "catalogue/screens/create_product_modifier/bindings/create_product_modifier_binding.h"
#include "catalogue/screens/create_product_portion/bindings/create_product_portion_binding.h"
#include "catalogue/screens/price_list/bindings/price_list_binding.h"
#include "catalogue/screens/product_modifiers/bindings/product_modifiers_binding.h"
#include "catalogue/screens/product_portions/bindings/product_portions_binding.h"
#include "sales/screens/customer_bills_history/bindings/customer_bills_history_binding.h"
#include "customers/screens/customers/bindings/customers_binding.h"
#include "catalogue/screens/create_product/bindings/create_product_binding.h"
#include "devices/screens/devices/bindings/devices_binding.h"
#include "printers/screens/label_printer/bindings/label_printer_binding.h"
#include "devices/screens/terminal/bindings/terminal_binding.h"
#include "home/screens/home/bindings/home_binding.h"
#include "home/screens/menu/bindings/menu_binding.h"
#include "home/screens/notifications/bindings/notifications_binding.h"
#include "store/screens/accountsetup/bindings/accountsetup_binding.h"
#include "people/screens/delete_account/bindings/delete_account_binding.h"
#include "store/screens/discountsettings/bindings/discountsettings_binding.h"
#include "reports/screens/execute_charts/bindings/execute_charts_binding.h"
#include "reports/screens/execute_report/bindings/execute_report_binding.h"
#include "home/screens/feedback/bindings/feedback_binding.h"
#include "store/screens/generalsettings/bindings/generalsettings_binding.h"
#include "store/screens/localisation/bindings/localisation_binding.h"
#include "sales/screens/loyalty_history/bindings/loyalty_history_binding.h"
#include "customers/screens/loyalty_memberships/bindings/loyalty_memberships_binding.h"
#include "store/screens/paymentsettings/bindings/payment_settings_binding.h"
#include "printers/screens/print_templates/bindings/print_templates_binding.h"
#include "printers/screens/printer/bindings/printer_binding.h"
#include "catalogue/screens/products/bindings/products_binding.h"
#include "people/screens/register/bindings/register_binding.h"
#include "reports/screens/reports/bindings/reports_binding.h"
#include "people/screens/resetpin/bindings/resetpin_binding.h"
#include "people/screens/roles/bindings/roles_binding.h"
#include "restaurant/screens/restaurant/bindings/restaurant_binding.h"
#include "restaurant/screens/restaurant_settings/bindings/restaurant_settings_binding.h"
#include "printers/screens/screen_printer/bindings/screen_printer_binding.h"
#include "people/screens/login/bindings/login_binding.h"
#include "store/screens/setupsuccess/bindings/setupsuccess_binding.h"
#include "people/screens/splash/bindings/splash_binding.h"
#include "store/screens/storedetails/bindings/storedetails_binding.h"
#include "store/screens/storesettings/bindings/storesettings_binding.h"
#include "store/screens/taxsettings/bindings/taxsettings_binding.h"
#include "people/screens/users/bindings/users_binding.h"
#include "people/screens/verification/bindings/verification_binding.h"
#include "people/screens/welcome/bindings/welcome_binding.h"
#include "einvoicing/screens/zatca_integration/bindings/zatca_integration_binding.h"
#include "restaurant/screens/floors/bindings/floors_binding.h"
#include "restaurant/screens/tables/bindings/tables_binding.h"
#include "restaurant/screens/floor_plan/bindings/floor_plan_binding.h"
#include "restaurant/screens/create_floor/bindings/create_floor_binding.h"
#include "restaurant/screens/create_table/bindings/create_table_binding.h"

namespace orvek {

// The table is a local static, so it is built on the first call and not at program start; this
// keeps it clear of the undefined initialisation order between globals of different source files.
// The language makes that first construction safe when several threads arrive together, and later
// calls only return the finished list. Since it is const and built once, a route cannot be added
// or changed at run time: a new screen needs an entry here and the include that declares its
// binding.
const QList<RouteEntry> &AppPages::routes()
{
    // An entry gives, in order, the path, the binding function, the view's file, an empty fourth
    // field and the transition. The compiler checks the binding names but not the strings, so a
    // mistyped path or view file still builds. Names cannot be derived from one another:
    // "/paymentsettings" goes with paymentSettingsBinding and StorePaymentSettingsView.qml, and
    // "/create-cetegory" keeps that spelling in its folder and view too. Position does not choose
    // the first screen: AppPages::initial names "/splash", the sixth entry, so that path has to
    // stay listed. All entries fade except the last, "/screen-printer", which uses the default
    // transition.
    static const QList<RouteEntry> table = {
        RouteEntry{"/home", homeBinding, "home/screens/home/views/HomeView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/login", loginBinding, "people/screens/login/views/LoginView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/register", registerBinding, "people/screens/register/views/RegisterView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/products", productsBinding, "catalogue/screens/products/views/ProductsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/generalsettings", generalsettingsBinding, "store/screens/generalsettings/views/GeneralsettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/splash", splashBinding, "people/screens/splash/views/SplashView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/devices", devicesBinding, "devices/screens/devices/views/DevicesView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/terminal", terminalBinding, "devices/screens/terminal/views/TerminalView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/billing", billingBinding, "sales/screens/billing/views/BillingView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/welcome", welcomeBinding, "people/screens/welcome/views/WelcomeView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/accountsetup", accountsetupBinding, "store/screens/accountsetup/views/AccountSetupView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/verification", verificationBinding, "people/screens/verification/views/VerificationView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/storedetails", storedetailsBinding, "store/screens/storedetails/views/StoredetailsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/setupsuccess", setupsuccessBinding, "store/screens/setupsuccess/views/SetupsuccessView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/storesettings", storesettingsBinding, "store/screens/storesettings/views/StoresettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/taxsettings", taxsettingsBinding, "store/screens/taxsettings/views/TaxsettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/discountsettings", discountsettingsBinding, "store/screens/discountsettings/views/DiscountsettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/reports", reportsBinding, "reports/screens/reports/views/ReportsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/menu", menuBinding, "home/screens/menu/views/MenuView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/printer", printerBinding, "printers/screens/printer/views/PrinterView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-product", createProductBinding, "catalogue/screens/create_product/views/CreateProductView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/resetpin", resetpinBinding, "people/screens/resetpin/views/ResetpinView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/categories", categoriesBinding, "catalogue/screens/categories/views/CategoriesView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-cetegory", createCetegoryBinding, "catalogue/screens/create_cetegory/views/CreateCetegoryView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/bills", billsBinding, "sales/screens/bills/views/BillsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-tax-settings", createTaxSettingsBinding,
                   "store/screens/taxsettings/views/CreateTaxSettingsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/billhistory", billhistoryBinding, "sales/screens/billhistory/views/BillhistoryView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/paymentsettings", paymentSettingsBinding,
                   "store/screens/paymentsettings/views/StorePaymentSettingsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/closecash", closecashBinding, "cash/screens/closecash/views/ClosecashView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/users", usersBinding, "people/screens/users/views/UsersView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/roles", rolesBinding, "people/screens/roles/views/RolesView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-role", createRoleBinding, "people/screens/roles/views/CreateRoleView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-user", createUserBinding, "people/screens/users/views/CreateUserView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/cash-drawers", cashDrawersBinding, "cash/screens/cash_drawers/views/CashDrawersView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-cash-drawer", createCashDrawerBinding,
                   "cash/screens/create_cash_drawer/views/CreateCashDrawerView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/customers", customersBinding, "customers/screens/customers/views/CustomersView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/delete-account", deleteAccountBinding, "people/screens/delete_account/views/DeleteAccountView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/localisation", localisationBinding, "store/screens/localisation/views/LocalisationView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-customer", createCustomerBinding, "customers/screens/create_customer/views/CreateCustomerView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/delete-transactions", deleteTransactionsBinding,
                   "sales/screens/delete_transactions/views/DeleteTransactionsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/execute-report", executeReportBinding, "reports/screens/execute_report/views/ExecuteReportView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/notifications", notificationsBinding, "home/screens/notifications/views/NotificationsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/contact-support", contactSupportBinding, "home/screens/feedback/views/ContactSupportView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/feedback", feedbackBinding, "home/screens/feedback/views/FeedbackView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/charts", chartsBinding, "reports/screens/charts/views/ChartsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/print-templates", printTemplatesBinding, "printers/screens/print_templates/views/PrintTemplatesView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-print-template", createPrintTemplateBinding,
                   "printers/screens/create_print_template/views/CreatePrintTemplateView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/execute-charts", executeChartsBinding, "reports/screens/execute_charts/views/ExecuteChartsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/add-printer", addPrinterBinding, "printers/screens/add_printer/views/AddPrinterView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/label-printer", labelPrinterBinding, "printers/screens/label_printer/views/LabelPrinterView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/bill-preview", billPreviewBinding, "sales/screens/bill_preview/views/BillPreviewView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/zatca-integration", zatcaIntegrationBinding, "einvoicing/screens/zatca_integration/views/ZatcaIntegrationView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/floors", floorsBinding, "restaurant/screens/floors/views/FloorsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/tables", tablesBinding, "restaurant/screens/tables/views/TablesView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-floor", createFloorBinding, "restaurant/screens/create_floor/views/CreateFloorView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-table", createTableBinding, "restaurant/screens/create_table/views/CreateTableView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/floor-plan", floorPlanBinding, "restaurant/screens/floor_plan/views/FloorPlanView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/restaurant", restaurantBinding, "restaurant/screens/restaurant/views/RestaurantView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/restaurant-settings", restaurantSettingsBinding,
                   "restaurant/screens/restaurant_settings/views/RestaurantSettingsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/product-portions", productPortionsBinding, "catalogue/screens/product_portions/views/ProductPortionsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/product-modifiers", productModifiersBinding, "catalogue/screens/product_modifiers/views/ProductModifiersView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-product-portion", createProductPortionBinding, "catalogue/screens/create_product_portion/views/CreateProductPortionView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-product-modifier", createProductModifierBinding, "catalogue/screens/create_product_modifier/views/CreateProductModifierView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-price-list", createPriceListBinding, "catalogue/screens/create_price_list/views/CreatePriceListView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/price-list", priceListBinding, "catalogue/screens/price_list/views/PriceListView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/loyalty-memberships", loyaltyMembershipsBinding,
                   "customers/screens/loyalty_memberships/views/LoyaltyMembershipsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/loyalty-history", loyaltyHistoryBinding, "sales/screens/loyalty_history/views/LoyaltyHistoryView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/customer-bills-history", customerBillsHistoryBinding,
                   "sales/screens/customer_bills_history/views/CustomerBillsHistoryView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/screen-printer", screenPrinterBinding, "printers/screens/screen_printer/views/ScreenPrinterView.qml", {},
                   RouteTransition::Default},
    };
    // Callers get a reference to the static itself, valid until the program's statics are
    // destroyed at exit, so it can be kept without copying the list.
    return table;
}

} // namespace orvek
