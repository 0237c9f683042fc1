/*
 * Fills the till's properties from the secure store and the session. The loaders are coroutines
 * that await one read at a time, and each holds a QPointer to the till and checks it after a wait,
 * since the till can be destroyed while a read is pending. Values reach the fields through
 * assignProperty or the setters, and a failed read ends in the log instead of reaching the caller.
 */
#include "sales/screens/billing/controllers/till_details.h"

#include "core/controller.h"
#include "core/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>
#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

void TillDetails::switchRestaurantOff()
{
    // Each switch is off before the first signal: a listener reads them together.
    const bool kot = std::exchange(isKOTEnable_, false);
    const bool guestBill = std::exchange(isGuestBillEnable_, false);
    const bool transfer = std::exchange(isTableTransferEnable_, false);
    // The exchanged values say what was on before, so a switch that was already off sends nothing:
    // with only the kitchen switch on, only isKOTEnableChanged goes out.
    if (kot)
        emit isKOTEnableChanged();
    if (guestBill)
        emit isGuestBillEnableChanged();
    if (transfer)
        emit isTableTransferEnableChanged();
}

QCoro::Task<> TillDetails::loadStore()
{
    QPointer<TillDetails> self(this);
    using Getter = QCoro::Task<std::optional<QString>> (*)();
    // Ties a getter to the field it fills and the signal that announces it. The rows below share
    // the same types, so the compiler does not notice a field paired with the wrong signal.
    struct Text
    {
        Getter read;
        QString TillDetails::*field;
        void (TillDetails::*changed)();
    };
    const Text texts[] = {
        {&SecureStorage::getBusinessName, &TillDetails::businessName_, &TillDetails::businessNameChanged},
        {&SecureStorage::getMobile, &TillDetails::businessMobile_, &TillDetails::businessMobileChanged},
        {&SecureStorage::getBusinessAddress, &TillDetails::businessAddress_, &TillDetails::businessAddressChanged},
        {&SecureStorage::getMerchantName, &TillDetails::merchantName_, &TillDetails::merchantNameChanged},
        {&SecureStorage::getUpiId, &TillDetails::upiId_, &TillDetails::upiIdChanged},
        {&SecureStorage::getTaxId, &TillDetails::storeTaxId_, &TillDetails::storeTaxIdChanged},
    };
    try {
        // In turn: after a failure the fields not yet read keep their values.
        for (const Text &text : texts) {
            auto pending = text.read();
            const std::optional<QString> value = co_await pending;
            if (!self)
                co_return;
            // A value missing from the store becomes empty text, which also clears one shown
            // earlier.
            assignProperty(this, this->*text.field, value.value_or(QString()), text.changed);
        }
        // Reached only once every text was read; an exception above leaves the kitchen switch as
        // it was.
        auto kot = SecureStorage::getIsKOTEnable();
        const bool on = co_await kot;
        if (self)
            setKOTEnable(on);
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error loading store:" << error.what();
    }
}

// Both switch loaders run through here, with the getter and the setter passed as pointers. The
// label is taken by value because the coroutine still needs it after its caller has returned.
QCoro::Task<> TillDetails::loadSwitch(QCoro::Task<bool> (*read)(), void (TillDetails::*set)(bool), QString what)
{
    QPointer<TillDetails> self(this);
    try {
        auto pending = read();
        const bool on = co_await pending;
        if (self)
            (this->*set)(on);
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error loading" << what << "switch:" << error.what();
    }
}

QCoro::Task<> TillDetails::loadGuestBillEnable()
{
    return loadSwitch(&SecureStorage::getIsGuestBillEnable, &TillDetails::setGuestBillEnable,
                      QStringLiteral("guest bill"));
}

QCoro::Task<> TillDetails::loadTableTransferEnable()
{
    return loadSwitch(&SecureStorage::getIsTableTransferEnable, &TillDetails::setTableTransferEnable,
                      QStringLiteral("table transfer"));
}

void TillDetails::followSignedInUser(const Controller &screen)
{
    const auto fetch = [this, &screen] {
        fetchUserAndTerminalInfo(screen.session() ? screen.session()->userId() : QString());
    };
    // With the till as context, the connection ends when either the till or the screen is
    // destroyed, so the captured references are not used after that. Each call adds another
    // connection.
    connect(&screen, &Controller::sessionChanged, this, fetch);
    fetch();
}

QCoro::Task<> TillDetails::fetchUserAndTerminalInfo(QString signedInUserId)
{
    QPointer<TillDetails> self(this);
    // Set before the first wait, so the id is current at once and stays so if the name cannot be
    // read.
    assignProperty(this, userId_, signedInUserId, &TillDetails::userIdChanged);
    try {
        auto name = SecureStorage::getUserName();
        const std::optional<QString> userName = co_await name;
        if (!self)
            co_return;
        assignProperty(this, userName_, userName.value_or(QString()), &TillDetails::userNameChanged);
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error loading user:" << error.what();
        // The read can also fail after the till is gone, and the code below still touches its
        // fields.
        if (!self)
            co_return;
    }
    if (terminalName_.isEmpty())
        assignProperty(this, terminalName_, QStringLiteral("Unknown"), &TillDetails::terminalNameChanged);
}

} // namespace orvek
