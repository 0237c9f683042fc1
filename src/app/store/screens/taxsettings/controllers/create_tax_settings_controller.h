#pragma once

#include "core/controller.h"
#include "store/models/taxsettings_model.h"
#include "store/services/taxsettings_service.h"

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The tax editor: a new tax, or the tax handed over as the route's argument.
// Saving closes the route with true; a refusal keeps the form as typed.
class CreateTaxSettingsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateTaxSettingsBinding")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString rateText READ rateText WRITE setRateText NOTIFY rateTextChanged)
    // The name field's message: a failed check, or the backend's name clash.
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    Q_PROPERTY(QString rateError READ rateError NOTIFY rateErrorChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
public:
    explicit CreateTaxSettingsController(TaxsettingsService service, QVariant argument = {}, QObject *parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString &name);
    QString rateText() const { return rateText_; }
    void setRateText(const QString &text);
    QString nameError() const { return nameError_; }
    QString rateError() const { return rateError_; }
    bool isSaving() const { return isSaving_; }
    bool isEditing() const { return editedTax_.has_value(); }
    const std::optional<TaxsettingsModel> &editedTax() const { return editedTax_; }

    // Checks the fields and shows their messages; true when all pass.
    Q_INVOKABLE bool validate();
    // The save button: nothing is sent unless every field passes.
    Q_INVOKABLE void save();
    QCoro::Task<> saveTax();

    QCoro::Task<> addNewTax(bool isDefault, QString name, QVariant rate);
    QCoro::Task<> editTaxRate(QString id, bool isDefault, QString name, QVariant rate);

signals:
    void nameChanged();
    void rateTextChanged();
    void nameErrorChanged();
    void rateErrorChanged();
    void isSavingChanged();

private:
    QCoro::Task<> finishSave(QCoro::Task<std::optional<TaxFieldErrors>> write);
    void setNameError(const QString &error);
    void setRateError(const QString &error);
    void setSaving(bool saving);

    TaxsettingsService service_;
    std::optional<TaxsettingsModel> editedTax_;
    QString name_;
    QString rateText_;
    QString nameError_;
    QString rateError_;
    bool isSaving_ = false;
};

} // namespace orvek
