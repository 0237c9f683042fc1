#include "routes/app_pages.h"

#include "modules/add_printer/bindings/add_printer_binding.h"
#include "modules/create_print_template/bindings/create_print_template_binding.h"
#include "modules/bill_preview/bindings/bill_preview_binding.h"
#include "modules/billing/bindings/billing_binding.h"
#include "modules/billhistory/bindings/billhistory_binding.h"
#include "modules/cash_drawers/bindings/cash_drawers_binding.h"
#include "modules/closecash/bindings/closecash_binding.h"
#include "modules/create_cash_drawer/bindings/create_cash_drawer_binding.h"
#include "modules/delete_transactions/bindings/delete_transactions_binding.h"
#include "modules/bills/bindings/bills_binding.h"
#include "modules/categories/bindings/categories_binding.h"
#include "modules/create_cetegory/bindings/create_cetegory_binding.h"
#include "modules/charts/bindings/charts_binding.h"
#include "modules/create_customer/bindings/create_customer_binding.h"
#include "modules/create_price_list/bindings/create_price_list_binding.h"
#include "modules/create_product_modifier/bindings/create_product_modifier_binding.h"
#include "modules/create_product_portion/bindings/create_product_portion_binding.h"
#include "modules/price_list/bindings/price_list_binding.h"
#include "modules/product_modifiers/bindings/product_modifiers_binding.h"
#include "modules/product_portions/bindings/product_portions_binding.h"
#include "modules/customer_bills_history/bindings/customer_bills_history_binding.h"
#include "modules/customers/bindings/customers_binding.h"
#include "modules/create_product/bindings/create_product_binding.h"
#include "modules/devices/bindings/devices_binding.h"
#include "modules/label_printer/bindings/label_printer_binding.h"
#include "modules/terminal/bindings/terminal_binding.h"
#include "modules/home/bindings/home_binding.h"
#include "modules/menu/bindings/menu_binding.h"
#include "modules/notifications/bindings/notifications_binding.h"
#include "modules/accountsetup/bindings/accountsetup_binding.h"
#include "modules/delete_account/bindings/delete_account_binding.h"
#include "modules/discountsettings/bindings/discountsettings_binding.h"
#include "modules/execute_charts/bindings/execute_charts_binding.h"
#include "modules/execute_report/bindings/execute_report_binding.h"
#include "modules/feedback/bindings/feedback_binding.h"
#include "modules/generalsettings/bindings/generalsettings_binding.h"
#include "modules/localisation/bindings/localisation_binding.h"
#include "modules/loyalty_history/bindings/loyalty_history_binding.h"
#include "modules/loyalty_memberships/bindings/loyalty_memberships_binding.h"
#include "modules/paymentsettings/bindings/payment_settings_binding.h"
#include "modules/print_templates/bindings/print_templates_binding.h"
#include "modules/printer/bindings/printer_binding.h"
#include "modules/products/bindings/products_binding.h"
#include "modules/register/bindings/register_binding.h"
#include "modules/reports/bindings/reports_binding.h"
#include "modules/resetpin/bindings/resetpin_binding.h"
#include "modules/roles/bindings/roles_binding.h"
#include "modules/restaurant/bindings/restaurant_binding.h"
#include "modules/restaurant_settings/bindings/restaurant_settings_binding.h"
#include "modules/screen_printer/bindings/screen_printer_binding.h"
#include "modules/login/bindings/login_binding.h"
#include "modules/setupsuccess/bindings/setupsuccess_binding.h"
#include "modules/splash/bindings/splash_binding.h"
#include "modules/storedetails/bindings/storedetails_binding.h"
#include "modules/storesettings/bindings/storesettings_binding.h"
#include "modules/taxsettings/bindings/taxsettings_binding.h"
#include "modules/users/bindings/users_binding.h"
#include "modules/verification/bindings/verification_binding.h"
#include "modules/welcome/bindings/welcome_binding.h"
#include "modules/zatca_integration/bindings/zatca_integration_binding.h"
#include "modules/floors/bindings/floors_binding.h"
#include "modules/tables/bindings/tables_binding.h"
#include "modules/floor_plan/bindings/floor_plan_binding.h"
#include "modules/create_floor/bindings/create_floor_binding.h"
#include "modules/create_table/bindings/create_table_binding.h"

namespace orvek {

const QList<RouteEntry> &AppPages::routes()
{
    static const QList<RouteEntry> table = {
        RouteEntry{"/home", homeBinding, "modules/home/views/HomeView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/login", loginBinding, "modules/login/views/LoginView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/register", registerBinding, "modules/register/views/RegisterView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/products", productsBinding, "modules/products/views/ProductsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/generalsettings", generalsettingsBinding, "modules/generalsettings/views/GeneralsettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/splash", splashBinding, "modules/splash/views/SplashView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/devices", devicesBinding, "modules/devices/views/DevicesView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/terminal", terminalBinding, "modules/terminal/views/TerminalView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/billing", billingBinding, "modules/billing/views/BillingView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/welcome", welcomeBinding, "modules/welcome/views/WelcomeView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/accountsetup", accountsetupBinding, "modules/accountsetup/views/AccountSetupView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/verification", verificationBinding, "modules/verification/views/VerificationView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/storedetails", storedetailsBinding, "modules/storedetails/views/StoredetailsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/setupsuccess", setupsuccessBinding, "modules/setupsuccess/views/SetupsuccessView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/storesettings", storesettingsBinding, "modules/storesettings/views/StoresettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/taxsettings", taxsettingsBinding, "modules/taxsettings/views/TaxsettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/discountsettings", discountsettingsBinding, "modules/discountsettings/views/DiscountsettingsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/reports", reportsBinding, "modules/reports/views/ReportsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/menu", menuBinding, "modules/menu/views/MenuView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/printer", printerBinding, "modules/printer/views/PrinterView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-product", createProductBinding, "modules/create_product/views/CreateProductView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/resetpin", resetpinBinding, "modules/resetpin/views/ResetpinView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/categories", categoriesBinding, "modules/categories/views/CategoriesView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-cetegory", createCetegoryBinding, "modules/create_cetegory/views/CreateCetegoryView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/bills", billsBinding, "modules/bills/views/BillsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-tax-settings", createTaxSettingsBinding,
                   "modules/taxsettings/views/CreateTaxSettingsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/billhistory", billhistoryBinding, "modules/billhistory/views/BillhistoryView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/paymentsettings", paymentSettingsBinding,
                   "modules/paymentsettings/views/StorePaymentSettingsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/closecash", closecashBinding, "modules/closecash/views/ClosecashView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/users", usersBinding, "modules/users/views/UsersView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/roles", rolesBinding, "modules/roles/views/RolesView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-role", createRoleBinding, "modules/roles/views/CreateRoleView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-user", createUserBinding, "modules/users/views/CreateUserView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/cash-drawers", cashDrawersBinding, "modules/cash_drawers/views/CashDrawersView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-cash-drawer", createCashDrawerBinding,
                   "modules/create_cash_drawer/views/CreateCashDrawerView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/customers", customersBinding, "modules/customers/views/CustomersView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/delete-account", deleteAccountBinding, "modules/delete_account/views/DeleteAccountView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/localisation", localisationBinding, "modules/localisation/views/LocalisationView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-customer", createCustomerBinding, "modules/create_customer/views/CreateCustomerView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/delete-transactions", deleteTransactionsBinding,
                   "modules/delete_transactions/views/DeleteTransactionsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/execute-report", executeReportBinding, "modules/execute_report/views/ExecuteReportView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/notifications", notificationsBinding, "modules/notifications/views/NotificationsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/contact-support", contactSupportBinding, "modules/feedback/views/ContactSupportView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/feedback", feedbackBinding, "modules/feedback/views/FeedbackView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/charts", chartsBinding, "modules/charts/views/ChartsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/print-templates", printTemplatesBinding, "modules/print_templates/views/PrintTemplatesView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-print-template", createPrintTemplateBinding,
                   "modules/create_print_template/views/CreatePrintTemplateView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/execute-charts", executeChartsBinding, "modules/execute_charts/views/ExecuteChartsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/add-printer", addPrinterBinding, "modules/add_printer/views/AddPrinterView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/label-printer", labelPrinterBinding, "modules/label_printer/views/LabelPrinterView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/bill-preview", billPreviewBinding, "modules/bill_preview/views/BillPreviewView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/zatca-integration", zatcaIntegrationBinding, "modules/zatca_integration/views/ZatcaIntegrationView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/floors", floorsBinding, "modules/floors/views/FloorsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/tables", tablesBinding, "modules/tables/views/TablesView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/create-floor", createFloorBinding, "modules/create_floor/views/CreateFloorView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-table", createTableBinding, "modules/create_table/views/CreateTableView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/floor-plan", floorPlanBinding, "modules/floor_plan/views/FloorPlanView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/restaurant", restaurantBinding, "modules/restaurant/views/RestaurantView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/restaurant-settings", restaurantSettingsBinding,
                   "modules/restaurant_settings/views/RestaurantSettingsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/product-portions", productPortionsBinding, "modules/product_portions/views/ProductPortionsView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/product-modifiers", productModifiersBinding, "modules/product_modifiers/views/ProductModifiersView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-product-portion", createProductPortionBinding, "modules/create_product_portion/views/CreateProductPortionView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-product-modifier", createProductModifierBinding, "modules/create_product_modifier/views/CreateProductModifierView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/create-price-list", createPriceListBinding, "modules/create_price_list/views/CreatePriceListView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/price-list", priceListBinding, "modules/price_list/views/PriceListView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/loyalty-memberships", loyaltyMembershipsBinding,
                   "modules/loyalty_memberships/views/LoyaltyMembershipsView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/loyalty-history", loyaltyHistoryBinding, "modules/loyalty_history/views/LoyaltyHistoryView.qml", {},
                   RouteTransition::Fade},
        RouteEntry{"/customer-bills-history", customerBillsHistoryBinding,
                   "modules/customer_bills_history/views/CustomerBillsHistoryView.qml", {}, RouteTransition::Fade},
        RouteEntry{"/screen-printer", screenPrinterBinding, "modules/screen_printer/views/ScreenPrinterView.qml", {},
                   RouteTransition::Default},
    };
    return table;
}

} // namespace orvek
