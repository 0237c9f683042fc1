/*
 * Checks the text of the store editor's fields and keeps the message shown under each one. The
 * free functions in `storeform` turn one text into a translation key or an empty string.
 * `StoreEditForm` reads the typed values from its controller, runs them through those functions
 * and stores the translated results in `errors_`. A controller has to be set first, since both
 * passes over the fields need one. `validate` rewrites all the messages, while `recheckShown`
 * touches only those already on show.
 */
#include "store/models/store_form.h"

#include "core/translations/app_translations.h"
#include "store/phone/phone_check.h"
#include "names/name_rule.h"
#include "store/screens/storesettings/controllers/storesettings_controller.h"

#include <QRegularExpression>

namespace orvek {

namespace storeform {

namespace {

// The anchored pattern makes the whole text match, so a valid address inside a longer sentence
// does not count. The pattern is read as Latin-1, so it must hold no characters beyond that set.
bool storeFormMatches(const char *pattern, const QString &text)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return whole.match(text).hasMatch();
}

const char *const storeEmailPattern =
    R"re((([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,})))re";
// The scheme and the port are optional, but a dot followed by letters is not: "shop.example.com"
// matches, "shop" does not.
const char *const storeWebsitePattern =
    R"re(((((H|h)(T|t)|(F|f))(T|t)(P|p)((S|s)?))\://)?(www.|[a-zA-Z0-9].)[a-zA-Z0-9\-\.]+\.[a-zA-Z]{2,6}(\:[0-9]{1,5})*(/($|[a-zA-Z0-9\.\,\;\?\'\\\+&amp;%\$#\=~_\-]+))*)re";
// Two or more characters must stand before the "@" and only letters after it: "shop@upi" matches,
// "s@upi" does not.
const char *const storeUpiPattern = R"re([a-zA-Z0-9.\-_]{2,256}@[a-zA-Z]{2,64})re";

} // namespace

QString nameError(const QString &name)
{
    const names::NameFault fault = names::nameFault(names::NameKind::Store, name.toStdString());
    // Blank is tested before the length, so an empty name is reported as required and not as too
    // short.
    if (fault == names::NameFault::Blank)
        return QStringLiteral("store_name_required");
    // Counts the UTF-16 units of the text as typed: "ab" has 2 and gets the minimum-length key.
    if (name.size() < 3)
        return QStringLiteral("store_name_min_length");
    if (fault == names::NameFault::TooLong)
        return QStringLiteral("store_name_max_length");
    return {};
}

QString addressError(const QString &address)
{
    return address.trimmed().isEmpty() ? QStringLiteral("store_location_required") : QString();
}

QString phoneError(const QString &phone)
{
    // The field holds the whole number, dial code and all.
    switch (checkPhone(QString(), phone)) {
    case PhoneVerdict::Missing:
        return QStringLiteral("contact_number_required");
    case PhoneVerdict::Malformed:
        return QStringLiteral("invalid_contact_number");
    case PhoneVerdict::Fine:
        break;
    }
    return {};
}

QString emailError(const QString &email)
{
    if (email.trimmed().isEmpty() || storeFormMatches(storeEmailPattern, email))
        return {};
    return QStringLiteral("invalid_email_address");
}

QString websiteError(const QString &website)
{
    if (website.trimmed().isEmpty() || storeFormMatches(storeWebsitePattern, website))
        return {};
    return QStringLiteral("invalid_website_url");
}

QString upiIdError(const QString &upiId)
{
    // Unlike the email and website checks, the pattern gets the trimmed text, so " shop@upi "
    // passes.
    const QString trimmed = upiId.trimmed();
    if (trimmed.isEmpty() || storeFormMatches(storeUpiPattern, trimmed))
        return {};
    return QStringLiteral("invalid_upi_id");
}

QString message(const QString &key)
{
    // The figure goes along with every key, whichever message is asked for, and comes from the
    // name rules so that no second copy of the limit lives here.
    return trParams(key, {{QStringLiteral("max"), QString::number(names::longestName(names::NameKind::Store))}});
}

} // namespace storeform

StoreEditForm::StoreEditForm(QObject *parent) : QObject(parent) {}

StoreEditForm::~StoreEditForm()
{
    // The validator given to the controller captures this form, so the controller must let go
    // before the form is gone. The QPointer reads as null if the controller was destroyed first.
    if (controller_)
        controller_->detachForm();
}

StoresettingsController *StoreEditForm::controller() const
{
    return controller_.data();
}

void StoreEditForm::setController(StoresettingsController *controller)
{
    // Setting the same controller again must not connect `fieldsChanged` a second time or announce
    // a change.
    if (controller_ == controller)
        return;
    if (controller_)
        controller_->detachForm();
    // Without this, edits in the previous controller would go on triggering rechecks against the
    // new one's values.
    if (controller_)
        disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    // Saving checks this form first; without a form the controller saves nothing.
    if (controller_) {
        // The lambda holds a bare `this`; it is valid only as long as the form lives, which is why
        // the destructor detaches.
        controller_->setFormValidator([this] { return validate(); });
        connect(controller_, &StoresettingsController::fieldsChanged, this, &StoreEditForm::recheckShown);
    }
    emit controllerChanged();
}

// Runs on each `fieldsChanged` of the controller. It can remove a message or replace it with
// another for the same field, but it never adds one where none was shown.
void StoreEditForm::recheckShown()
{
    if (!controller_)
        return;
    const auto current = checks();
    bool changed = false;
    for (int field = 0; field < FieldCount; ++field) {
        // A field without a message keeps none until the next Update: typing is not failing.
        if (errors_[field].isEmpty())
            continue;
        const QString now = current[field].isEmpty() ? QString() : storeform::message(current[field]);
        // Remembers a difference in any field, so that listeners get one signal after the loop,
        // and none when every message stayed the same.
        changed = changed || now != errors_[field];
        errors_[field] = now;
    }
    if (changed)
        emit errorsChanged();
}

// The results must stand in the order of the `Field` enum, because callers use the same index for
// this array and for `errors_`. It dereferences the controller unchecked, so callers test the
// pointer first.
std::array<QString, StoreEditForm::FieldCount> StoreEditForm::checks() const
{
    // Properties are looked up by name at run time: a renamed property on the controller would
    // still compile here and read as an empty text.
    auto text = [this](const char *property) { return controller_->property(property).toString(); };
    return {storeform::nameError(text("name")),       storeform::addressError(text("address")),
            storeform::phoneError(text("phone")),     storeform::emailError(text("email")),
            storeform::websiteError(text("website")), storeform::upiIdError(text("upiId"))};
}

// The controller calls this through the validator set in `setController`. With no controller there
// is nothing to check, and the answer is a refusal.
bool StoreEditForm::validate()
{
    if (!controller_)
        return false;
    const auto keys = checks();
    bool passes = true;
    // The loop does not stop at the first failure, so that every failing field gets its message in
    // one pass and passing fields lose theirs.
    for (int field = 0; field < FieldCount; ++field) {
        errors_[field] = keys[field].isEmpty() ? QString() : storeform::message(keys[field]);
        passes = passes && keys[field].isEmpty();
    }
    emit errorsChanged();
    return passes;
}

} // namespace orvek
