/*
 * Offers the countries and states from a local asset and creates a new store through the
 * onboard_new_store function. registerNewStore first signs the client out, then calls the function
 * with the access token its caller supplies, and last turns the outcome into a model or nothing.
 * client_ points at the client given to the constructor, which must outlive this object and its
 * running tasks.
 */
#include "store/services/store_onboarding_service.h"

#include "core/messenger.h"
#include "core/functions/function_call.h"
#include "core/exceptions/service_failure.h"

#include <QFile>

namespace orvek {

StoreOnboardingService::StoreOnboardingService(BackendClient &client, QString assetPath)
    : assetPath_(std::move(assetPath)), client_(&client)
{
}

std::optional<QList<CountyStateModel>> StoreOnboardingService::countryStates() const
{
    try {
        QFile file(assetPath_);
        // Thrown inside this function's own try, so an unreadable file and a malformed one share
        // the report and the nullopt below.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + assetPath_.toStdString());
        return countyStateModelFromJson(QString::fromUtf8(file.readAll()));
    } catch (const std::exception &error) {
        reportServiceFailure(QString::fromUtf8("countries"), error);
        return std::nullopt;
    }
}

QCoro::Task<std::optional<OnboardNewStoreModel>> StoreOnboardingService::registerNewStore(NewStore store)
{
    // The verified number's session opens the store, not whatever session was left.
    try {
        AuthClient &auth = client_->auth();
        // The sign-out must finish before the function is called; if it throws, no store is
        // requested.
        co_await auth.signOut();
    } catch (...) {
        co_return std::nullopt;
    }
    const Json body = {{"business_name", store.businessName.toStdString()},
                       {"mobile_number", store.mobileNumber.toStdString()},
                       {"address", store.address.toStdString()},
                       {"signup_source", "self"},
                       {"pin", store.pin.toStdString()},
                       {"country_code", store.countryCode.toStdString()},
                       {"state", store.state.toStdString()}};
    // The token is passed explicitly because the client's own session has just been ended.
    const HeaderList headers = {{"Content-Type", "application/json"},
                                {"Authorization", "Bearer " + store.accessToken.toUtf8()}};
    const QString function = QString::fromUtf8("onboard_new_store");
    auto call = callFunction(*client_, function, body, headers, AuthRetry::Never);
    const FunctionOutcome outcome = co_await call;
    if (outcome.answer) {
        // Any 2xx means the store exists; only the body's shape can still fail. An
        // answer without a body (204) carries no fields.
        if (outcome.answer->data.is_null())
            co_return OnboardNewStoreModel{};
        try {
            co_return OnboardNewStoreModel::fromJson(outcome.answer->data);
        } catch (const std::exception &error) {
            reportServiceFailure(QString::fromUtf8("registerNewStore"), QString::fromUtf8(error.what()));
            co_return std::nullopt;
        }
    }
    // A refusal carries details from the function, which go into the report, and it also shows a
    // toast; any other failure is only reported.
    if (outcome.refusal) {
        reportServiceFailure(QString::fromUtf8("registerNewStore"),
                              QString::fromUtf8("FunctionException in registerNewStore: ")
                                  + QString::fromStdString(outcome.refusal->details().dump()),
                              outcome.failure);
        Messenger::instance().toast(QString::fromUtf8("Failed to register store"));
    } else {
        reportServiceFailure(QString::fromUtf8("registerNewStore"), outcome.errorText(), outcome.failure);
    }
    co_return std::nullopt;
}

} // namespace orvek
