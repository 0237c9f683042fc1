#pragma once

#include "core/controller.h"
#include "catalogue/services/categories_services.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The category editor of "/create-cetegory": creates a category (no argument)
// or renames the CategoriesModel it is given; closes with true once saved.
class CreateCetegoryController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateCetegoryBinding")
    Q_PROPERTY(QString formMode READ formMode CONSTANT)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    // The form's own check, shown until the next save.
    Q_PROPERTY(QString validationError READ validationError NOTIFY validationErrorChanged)
    // A refusal that names no field ("Duplicate value violates unique constraint.").
    Q_PROPERTY(QString generalError READ generalError NOTIFY generalErrorChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
public:
    static constexpr const char *kNameRequired = "Category name is required";

    CreateCetegoryController(CategoriesServices service, QVariant argument, QObject *parent = nullptr);

    QString formMode() const { return category_ ? QStringLiteral("Update") : QStringLiteral("Create"); }
    bool isEditing() const { return category_.has_value(); }
    QString name() const { return name_; }
    void setName(const QString &name);
    QString nameError() const { return nameError_; }
    QString validationError() const { return validationError_; }
    QString generalError() const { return generalError_; }
    bool isBusy() const { return isCreating_ || isUpdating_; }

    QCoro::Task<> createCategory();
    QCoro::Task<> updateCategory();

    // The form's own check of a name: "" when it may be sent.
    static QString nameCheck(const QString &name);

    // Checks the form, then creates or updates.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

signals:
    void nameChanged();
    void nameErrorChanged();
    void validationErrorChanged();
    void generalErrorChanged();
    void isBusyChanged();

private:
    void applyRefusal(const std::optional<CatalogueWriteAnswer> &answer);
    void setNameError(const QString &error);
    void setGeneralError(const QString &error);
    void setBusy(bool &flag, bool on);

    CategoriesServices service_;
    std::optional<CategoriesModel> category_;
    QString name_;
    QString nameError_;
    QString validationError_;
    QString generalError_;
    bool isCreating_ = false;
    bool isUpdating_ = false;
};

} // namespace orvek
