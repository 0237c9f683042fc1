/*
 * Holds the form state of the category editor and sends it to the backend. The constructor settles
 * the mode: a CategoriesModel argument fills category_ and makes save() update, any other argument
 * leaves it empty and makes save() create. save() runs nameCheck() first and then starts one of
 * two coroutines that await the service. An empty answer means the write went through and closes
 * the screen with true; a filled one goes to applyRefusal(). Both coroutines report their progress
 * through setBusy().
 */
#include "catalogue/screens/create_cetegory/controllers/create_cetegory_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/utils/name_check.h"
#include "names/name_rule.h"

#include <QPointer>

namespace orvek {

CreateCetegoryController::CreateCetegoryController(CategoriesServices service, QVariant argument, QObject *parent)
    : Controller(parent), service_(service)
{
    // canConvert() alone would also accept a type that merely converts to the model, so the exact
    // type is asked for as well.
    if (argument.canConvert<CategoriesModel>() && argument.metaType() == QMetaType::fromType<CategoriesModel>()) {
        category_ = argument.value<CategoriesModel>();
        name_ = category_->nameText();
    }
}

void CreateCetegoryController::setName(const QString &name)
{
    if (name_ == name)
        return;
    name_ = name;
    emit nameChanged();
    // The backend's refusal is about the old text.
    if (!nameError_.isEmpty())
        setNameError(QString());
    // A message of the last Save leaves as soon as the name is fixed.
    if (!validationError_.isEmpty()) {
        // The new text is checked again rather than the message simply dropped, so a blank name
        // that becomes too long changes from one message to the other.
        validationError_ = nameCheck(name_);
        emit validationErrorChanged();
    }
}

void CreateCetegoryController::save()
{
    const QString check = nameCheck(name_);
    if (validationError_ != check) {
        validationError_ = check;
        emit validationErrorChanged();
    }
    if (!check.isEmpty())
        return;
    if (category_)
        updateCategory();
    else
        createCategory();
}

QString CreateCetegoryController::nameCheck(const QString &name)
{
    switch (names::nameFault(names::NameKind::Category, name.toStdString())) {
    case names::NameFault::Blank: return QString::fromLatin1(kNameRequired);
    case names::NameFault::TooLong: return categoryNameTooLongMessage();
    case names::NameFault::None: break;
    }
    return {};
}

void CreateCetegoryController::cancel()
{
    Router::instance().back(false);
}

QCoro::Task<> CreateCetegoryController::createCategory()
{
    // The controller can be destroyed while the write is awaited. After each co_await, self must
    // be tested before a member is touched, in the catch block too.
    QPointer<CreateCetegoryController> self(this);
    setBusy(isCreating_, true);
    std::optional<CatalogueWriteAnswer> refusal;
    try {
        // Sent as typed: the name is the member's.
        auto write = service_.createCategory(namecheck::kept(name_));
        refusal = co_await write;
    } catch (...) {
        if (self)
            setBusy(isCreating_, false);
        throw;
    }
    if (!self)
        co_return;
    setBusy(isCreating_, false);
    if (!refusal) {
        toastSaved("category_saved");
        Router::instance().back(true);
        co_return;
    }
    applyRefusal(refusal);
}

QCoro::Task<> CreateCetegoryController::updateCategory()
{
    QPointer<CreateCetegoryController> self(this);
    if (!category_ || !category_->id)
        co_return;
    setBusy(isUpdating_, true);
    std::optional<CatalogueWriteAnswer> refusal;
    try {
        auto write = service_.updateCategory(*category_->id, namecheck::kept(name_));
        refusal = co_await write;
    } catch (...) {
        if (self)
            setBusy(isUpdating_, false);
        throw;
    }
    if (!self)
        co_return;
    setBusy(isUpdating_, false);
    if (!refusal) {
        toastSaved("category_saved");
        Router::instance().back(true);
        co_return;
    }
    applyRefusal(refusal);
}

void CreateCetegoryController::applyRefusal(const std::optional<CatalogueWriteAnswer> &answer)
{
    // Needs an answer that holds a value; both callers return earlier on an empty one. A message
    // for the name wins, and the general one is shown only when the name has none.
    const QVariant name = answer->value(QStringLiteral("name"));
    setNameError(name.isValid() ? name.toString() : QString());
    const QVariant general = answer->value(QStringLiteral("_general"));
    setGeneralError(name.isValid() || !general.isValid() ? QString() : general.toString());
}

void CreateCetegoryController::setNameError(const QString &error)
{
    if (nameError_ == error)
        return;
    nameError_ = error;
    emit nameErrorChanged();
}

void CreateCetegoryController::setGeneralError(const QString &error)
{
    if (generalError_ == error)
        return;
    generalError_ = error;
    emit generalErrorChanged();
}

void CreateCetegoryController::setBusy(bool &flag, bool on)
{
    if (flag == on)
        return;
    // Two flags feed one property, so the signal goes out only when their combination changes, not
    // whenever a single flag does.
    const bool was = isBusy();
    flag = on;
    if (was != isBusy())
        emit isBusyChanged();
}

} // namespace orvek
