/*
 * Passes messages from C++ code to whatever shows them, through the signals of one shared object.
 * Toasts and snackbars expect no reply. confirm() and openSheet() send a request with a new id,
 * then wait until answerDialog() or closeSheet() emits that id.
 */
#include "core/messenger.h"

#include "core/router.h"
#include "core/translations/app_translations.h"
#include "platform/async/next_emission.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

namespace orvek {

Messenger &Messenger::instance()
{
    static Messenger messenger;
    return messenger;
}

Messenger *Messenger::create(QQmlEngine *, QJSEngine *)
{
    // The object is a static, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Messenger::toast(const QString &message, int kind)
{
    history_.append(message);
    emit toastRequested(message, kind);
}

void Messenger::replaceToast(const QString &message, int kind)
{
    // Clearing goes first; in the other order the new toast would be cleared too.
    emit toastsCleared();
    toast(message, kind);
}

void Messenger::snackbar(const QString &title, const QString &message, int kind)
{
    history_.append(title.isEmpty() ? message : title + QStringLiteral(": ") + message);
    emit snackbarRequested(title, message, kind);
}

QCoro::Task<bool> Messenger::confirm(const QString &title, const QString &message,
                                     const QString &confirmLabel, const QString &cancelLabel)
{
    if (dialogAnswerer_)
        co_return dialogAnswerer_(title, message);
    const int id = nextId_++;
    // Emitted from the event loop, once this coroutine is already waiting: a reply given while the
    // request is being handled would otherwise be missed. The lambda copies the texts, as the
    // references may not outlive the first suspension.
    QTimer::singleShot(0, this, [=, this] { emit dialogRequested(id, title, message, confirmLabel, cancelLabel); });
    QPointer<Messenger> self(this);
    for (;;) {
        // A reply wakes every waiting confirm(): with dialogs 4 and 5 open, the answer to 5 sends
        // the one for 4 round the loop again.
        const auto [answeredId, accepted] = co_await nextEmission(this, &Messenger::dialogAnswered);
        if (!self)
            co_return false;
        if (answeredId == id)
            co_return accepted;
    }
}

QCoro::Task<QVariant> Messenger::openSheet(const QString &fileInModule, const QVariantMap &properties,
                                           bool modal)
{
    if (sheetAnswerer_)
        co_return sheetAnswerer_(fileInModule, properties);
    const int id = nextId_++;
    const QString url = moduleFileUrl(fileInModule);
    QTimer::singleShot(0, this, [=, this] { emit sheetRequested(id, url, properties, modal); });
    QPointer<Messenger> self(this);
    for (;;) {
        // Matched by id as in confirm(); an invalid QVariant is the result when the messenger is
        // gone.
        const auto [closedId, result] = co_await nextEmission(this, &Messenger::sheetClosed);
        if (!self)
            co_return QVariant();
        if (closedId == id)
            co_return result;
    }
}

void Messenger::answerDialog(int id, bool accepted)
{
    emit dialogAnswered(id, accepted);
}

void Messenger::closeSheet(int id, const QVariant &result)
{
    emit sheetClosed(id, result);
}

void toastSaved(const char *key)
{
    Messenger::instance().toast(trKey(key), Messenger::Success);
}

} // namespace orvek
