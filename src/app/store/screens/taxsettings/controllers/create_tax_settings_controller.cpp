#include "store/screens/taxsettings/controllers/create_tax_settings_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "core/router.h"
#include "store/models/tax_form.h"

#include <QPointer>

namespace orvek {

CreateTaxSettingsController::CreateTaxSettingsController(TaxsettingsService service, QVariant argument, QObject *parent)
    : Controller(parent), service_(service)
{
    if (argument.canConvert<TaxsettingsModel>() && argument.metaType() == QMetaType::fromType<TaxsettingsModel>()) {
        editedTax_ = argument.value<TaxsettingsModel>();
        name_ = editedTax_->nameText();
        rateText_ = taxform::rateFieldText(editedTax_->rate);
    }
}

void CreateTaxSettingsController::setName(const QString &name)
{
    if (name_ == name)
        return;
    name_ = name;
    emit nameChanged();
    // A name clash the backend reported goes as soon as the name is edited.
    setNameError({});
}

void CreateTaxSettingsController::setRateText(const QString &text)
{
    if (rateText_ == text)
        return;
    rateText_ = text;
    emit rateTextChanged();
}

bool CreateTaxSettingsController::validate()
{
    setNameError(taxform::nameMessage(name_));
    setRateError(taxform::rateMessage(rateText_));
    return nameError_.isEmpty() && rateError_.isEmpty();
}

void CreateTaxSettingsController::save()
{
    saveTax();
}

QCoro::Task<> CreateTaxSettingsController::saveTax()
{
    if (isSaving_ || !validate())
        co_return;
    const QString name = namecheck::kept(name_);
    const QVariant rate = *taxform::parseRate(rateText_);
    if (!editedTax_)
        co_await addNewTax(false, name, rate);
    else
        co_await editTaxRate(editedTax_->idText(), editedTax_->isDefault.value_or(false), name, rate);
}

QCoro::Task<> CreateTaxSettingsController::addNewTax(bool isDefault, QString name, QVariant rate)
{
    setSaving(true);
    co_await finishSave(service_.createTax(name, rate, isDefault));
}

QCoro::Task<> CreateTaxSettingsController::editTaxRate(QString id, bool isDefault, QString name, QVariant rate)
{
    setSaving(true);
    co_await finishSave(service_.updateTax(id, name, rate, isDefault));
}

QCoro::Task<> CreateTaxSettingsController::finishSave(QCoro::Task<std::optional<TaxFieldErrors>> write)
{
    QPointer<CreateTaxSettingsController> self(this);
    const std::optional<TaxFieldErrors> errors = co_await write;
    if (!self)
        co_return;
    setSaving(false);
    if (!errors) {
        toastSaved("tax_saved");
        Router::instance().back(true);
        co_return;
    }
    setNameError(errors->value(QStringLiteral("name")).toString());
}

void CreateTaxSettingsController::setNameError(const QString &error)
{
    if (nameError_ == error)
        return;
    nameError_ = error;
    emit nameErrorChanged();
}

void CreateTaxSettingsController::setRateError(const QString &error)
{
    if (rateError_ == error)
        return;
    rateError_ = error;
    emit rateErrorChanged();
}

void CreateTaxSettingsController::setSaving(bool saving)
{
    if (isSaving_ == saving)
        return;
    isSaving_ = saving;
    emit isSavingChanged();
}

} // namespace orvek
