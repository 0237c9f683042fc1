/*
 * Publishes the interface language. It starts as the constructor's value; onInit then starts a
 * read of secure storage that ends in setLanguage, which signals only a real change.
 */
#include "store/controllers/app_language_controller.h"

#include "core/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcLanguage, "orvek.language")

namespace orvek {

AppLanguageController::AppLanguageController(QString language, QObject *parent)
    : Controller(parent), language_(std::move(language))
{}

void AppLanguageController::onInit()
{
    loadSavedLanguage(); // runs on; `language` publishes the result
}

void AppLanguageController::setLanguage(const QString &language)
{
    if (language_ == language)
        return;
    language_ = language;
    emit languageChanged(language_);
}

QCoro::Task<> AppLanguageController::loadSavedLanguage()
{
    QPointer<AppLanguageController> guard(this);
    std::optional<QString> saved;
    try {
        saved = co_await SecureStorage::getPreferredLanguage();
    } catch (const std::exception &failure) {
        qCWarning(lcLanguage) << "Could not read the saved interface language:" << failure.what();
        saved.reset();
    }
    // The controller may be destroyed during the read, so no member is touched before this check.
    if (!guard)
        co_return;
    // A failed read, a missing value and an empty one all give "en", whatever language the
    // constructor was given.
    setLanguage(saved && !saved->isEmpty() ? *saved : QStringLiteral("en"));
}

} // namespace orvek
