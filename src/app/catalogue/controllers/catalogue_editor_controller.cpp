/*
 * Takes a code-and-title form through its save. The local checks run first, then the subclass's
 * writeRow(), and its answer decides the rest: none means saved, so the list reloads, a toast
 * shows and the screen goes back, while a map means refused and is spread over the field errors.
 * The subclass supplies the table's wording and keys.
 */
#include "catalogue/controllers/catalogue_editor_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QLoggingCategory>
#include <QPointer>

namespace orvek {

CatalogueEditorController::CatalogueEditorController(bool editing, QObject *parent)
    : Controller(parent), editing_(editing)
{
}

void CatalogueEditorController::setCode(const QString &code)
{
    // Setting the same text again emits nothing, so a two-way binding to a text field settles.
    if (code_ == code)
        return;
    code_ = code;
    emit codeChanged();
}

void CatalogueEditorController::setTitle(const QString &title)
{
    if (title_ == title)
        return;
    title_ = title;
    emit titleChanged();
}

QVariantMap CatalogueEditorController::missingFields() const
{
    QVariantMap missing;
    if (code_.isEmpty())
        missing.insert(QStringLiteral("code"), QStringLiteral("Please enter code"));
    // The problem is filed under "title" whatever titleKey() is; the key only completes the
    // message, as in "Please enter name".
    if (const QString problem = namecheck::problem(titleKind(), title_, QStringLiteral("Please enter ") + titleKey());
        !problem.isEmpty())
        missing.insert(QStringLiteral("title"), problem);
    return missing;
}

QCoro::Task<> CatalogueEditorController::saveRow()
{
    // The editor can be destroyed while the write is awaited; this pointer then turns null and no
    // member is touched afterwards.
    QPointer<CatalogueEditorController> self(this);
    const QVariantMap missing = missingFields();
    if (requiredErrors_ != missing) {
        requiredErrors_ = missing;
        emit requiredErrorsChanged();
    }
    // The errors above are refreshed even during a save, but a second write never starts beside a
    // running one.
    if (!missing.isEmpty() || isSaving_)
        co_return;
    setSaving(true);
    codeError_.clear();
    titleError_.clear();
    emit fieldErrorsChanged();
    std::optional<CatalogueWriteAnswer> refusal;
    try {
        auto write = writeRow();
        refusal = co_await write;
    } catch (const std::exception &error) {
        // A throw becomes an answer under "_general", so it takes the same path as a refusal.
        refusal = CatalogueWriteAnswer{{QStringLiteral("_general"), QString::fromUtf8(error.what())}};
    }
    if (!self)
        co_return;
    setSaving(false);
    if (!refusal) {
        reloadAfterSave();
        toastSaved(savedMessageKey());
        Router::instance().back();
        co_return;
    }
    codeError_ = refusal->value(QStringLiteral("code")).toString();
    // Read under the backend's own key, so a refusal of "label" still lands in the title error.
    titleError_ = refusal->value(titleKey()).toString();
    emit fieldErrorsChanged();
    if (codeError_.isEmpty() && titleError_.isEmpty()) {
        const QString general = refusal->value(QStringLiteral("_general")).toString();
        qWarning().noquote() << (general.isEmpty() ? QStringLiteral("An error occurred") : general);
    }
}

void CatalogueEditorController::cancel()
{
    Router::instance().back(false);
}

void CatalogueEditorController::setSaving(bool saving)
{
    if (isSaving_ == saving)
        return;
    isSaving_ = saving;
    emit isSavingChanged();
}

} // namespace orvek
