#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace orvek {

// Toasts, snack bars, confirmation dialogs and bottom or modal sheets. Controllers
// call it; the shell shows what it asks for and answers dialogs and sheets. Without
// a shell (tests) an answerer can stand in for the person.
class Messenger : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Kind { Info, Success, Warning, Error };
    Q_ENUM(Kind)

    static Messenger &instance();
    static Messenger *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void toast(const QString &message, int kind = Info);
    // Takes the toasts still showing away first, so only this one is seen.
    Q_INVOKABLE void replaceToast(const QString &message, int kind = Info);
    Q_INVOKABLE void snackbar(const QString &title, const QString &message, int kind = Info);

    QCoro::Task<bool> confirm(const QString &title, const QString &message,
                              const QString &confirmLabel = {}, const QString &cancelLabel = {});
    // Shows a QML file of the module as a sheet; completes with what it closes with.
    QCoro::Task<QVariant> openSheet(const QString &fileInModule, const QVariantMap &properties = {},
                                    bool modal = false);

    Q_INVOKABLE void answerDialog(int id, bool accepted);
    Q_INVOKABLE void closeSheet(int id, const QVariant &result = {});

    // What was shown, newest last: tests read it, and the shell replays nothing from it.
    const QStringList &history() const { return history_; }
    void clearHistory() { history_.clear(); }

    using DialogAnswerer = std::function<bool(const QString &title, const QString &message)>;
    using SheetAnswerer = std::function<QVariant(const QString &file, const QVariantMap &properties)>;
    void setDialogAnswerer(DialogAnswerer answerer) { dialogAnswerer_ = std::move(answerer); }
    void setSheetAnswerer(SheetAnswerer answerer) { sheetAnswerer_ = std::move(answerer); }

signals:
    void toastRequested(const QString &message, int kind);
    void toastsCleared();
    void snackbarRequested(const QString &title, const QString &message, int kind);
    void dialogRequested(int id, const QString &title, const QString &message,
                         const QString &confirmLabel, const QString &cancelLabel);
    void sheetRequested(int id, const QString &viewUrl, const QVariantMap &properties, bool modal);
    void dialogAnswered(int id, bool accepted);
    void sheetClosed(int id, const QVariant &result);

private:
    // Private, so that QML uses create() and shares this one instance instead of
    // building its own (Qt 6.4 prefers a public default constructor to create()).
    Messenger() = default;

    QStringList history_;
    DialogAnswerer dialogAnswerer_;
    SheetAnswerer sheetAnswerer_;
    int nextId_ = 1;
};

// Tells staff that what they saved was saved: the success toast of the translation
// key `key` ("tax_saved").
void toastSaved(const char *key);

} // namespace orvek
