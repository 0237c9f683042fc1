#pragma once

#include "core/controller.h"
#include "names/name_kinds.h"
#include "catalogue/services/catalogue_writes.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// What the editors of price lists and portion types share: a code and a title
// field (the name or the label), the required checks on the untrimmed texts,
// the backend's refusals under their fields, and after a save the reload of
// the list below and of the sales screen's copy, then the way back.
class CatalogueEditorController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the catalogue editors")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString titleError READ titleError NOTIFY fieldErrorsChanged)
    // The form's own checks, by field ("code", "title", "printLabel").
    Q_PROPERTY(QVariantMap requiredErrors READ requiredErrors NOTIFY requiredErrorsChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
public:
    explicit CatalogueEditorController(bool editing, QObject *parent = nullptr);

    bool isEditing() const { return editing_; }
    QString code() const { return code_; }
    void setCode(const QString &code);
    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString codeError() const { return codeError_; }
    QString titleError() const { return titleError_; }
    QVariantMap requiredErrors() const { return requiredErrors_; }
    bool isSaving() const { return isSaving_; }

    QCoro::Task<> saveRow();
    Q_INVOKABLE void save() { saveRow(); }
    Q_INVOKABLE void cancel();

signals:
    void codeChanged();
    void titleChanged();
    void fieldErrorsChanged();
    void requiredErrorsChanged();
    void isSavingChanged();

protected:
    // The required checks that fail, field → message.
    virtual QVariantMap missingFields() const;
    // Creates or updates the row; none when saved, else the field map.
    virtual QCoro::Task<std::optional<CatalogueWriteAnswer>> writeRow() = 0;
    // The backend's key of the title field ("name" or "label").
    virtual QString titleKey() const = 0;
    // What the title names, for the name rule it is held to.
    virtual names::NameKind titleKind() const = 0;
    // The list below and the sales screen reload their rows.
    virtual void reloadAfterSave() = 0;
    // The translation key of the toast that says the row was saved.
    virtual const char *savedMessageKey() const = 0;

private:
    void setSaving(bool saving);

    bool editing_;
    QString code_;
    QString title_;
    QString codeError_;
    QString titleError_;
    QVariantMap requiredErrors_;
    bool isSaving_ = false;
};

} // namespace orvek
