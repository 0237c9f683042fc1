/*
 * Takes the owner from a typed number and accepted terms to the code screen. continueSignup()
 * validates the phone row, asks the service for a code, then opens the verification route or shows
 * the refusal in the row, a toast or both. The loading flag is on during the request and turns
 * away a second tap.
 */
#include "store/screens/accountsetup/controllers/accountsetup_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/utils/env_config.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace orvek {

AccountsetupController::AccountsetupController(BackendClient &client, QObject *parent)
    : LoadingController(parent), service_(client)
{
}

void AccountsetupController::setTermsAccepted(bool accepted)
{
    if (termsAccepted_ != accepted) {
        termsAccepted_ = accepted;
        emit termsAcceptedChanged();
    }
}

void AccountsetupController::handleContinue()
{
    continueSignup();
}

QCoro::Task<> AccountsetupController::continueSignup()
{
    // validate() stands last because it writes the row's error line; it is not reached while
    // loading or before the terms are accepted.
    if (isLoading() || !termsAccepted_ || !phone_.validate())
        co_return;
    QPointer<AccountsetupController> self(this);
    setLoading(true);
    // Taken before the wait, so the next screen gets the number the code was requested for, even
    // if the text is edited meanwhile.
    const QString number = phone_.international();
    const std::optional<QVariantMap> refusal = co_await service_.sendOTP(number);
    if (!self)
        co_return;
    setLoading(false);
    if (!refusal) {
        Router::instance().toNamed(QString::fromUtf8("/verification"), number);
        co_return;
    }
    // Without a "mobile_number" entry this is an empty string, which clears the row's error.
    phone_.setError(refusal->value(QString::fromUtf8("mobile_number")).toString());
    const QString general = refusal->value(QString::fromUtf8("_general")).toString();
    if (!general.isEmpty())
        Messenger::instance().toast(general);
}

void AccountsetupController::signIn()
{
    Router::instance().offAll(QString::fromUtf8("/login"));
}

void AccountsetupController::openLink(const QString &configKey)
{
    const QString address = EnvConfig::value(configKey);
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

} // namespace orvek
