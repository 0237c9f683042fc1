#pragma once

#include <QObject>
#include <array>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class StoresettingsController;

// The store editor's field checks: each answers the translation key of its
// message, or "" when the text passes. Texts are checked as typed unless a rule
// says it trims.
namespace storeform {

QString nameError(const QString &name);
QString addressError(const QString &address);
QString phoneError(const QString &phone);
// Empty (after trimming) passes; so for the website and the UPI id.
QString emailError(const QString &email);
QString websiteError(const QString &website);
QString upiIdError(const QString &upiId);
// The text shown for a key these checks answer, its figures filled in.
QString message(const QString &key);

} // namespace storeform

// The store editor's messages under its fields: made by the editor screen and
// gone with it. `validate` checks the controller's typed values and shows each message;
// a message on show leaves as soon as its field passes.
class StoreEditForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/screens/storesettings/controllers/storesettings_controller.h")
    Q_PROPERTY(orvek::StoresettingsController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString addressError READ addressError NOTIFY errorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString websiteError READ websiteError NOTIFY errorsChanged)
    Q_PROPERTY(QString upiIdError READ upiIdError NOTIFY errorsChanged)
public:
    explicit StoreEditForm(QObject *parent = nullptr);
    ~StoreEditForm() override;

    StoresettingsController *controller() const;
    void setController(StoresettingsController *controller);

    QString nameError() const { return errors_[Name]; }
    QString addressError() const { return errors_[Address]; }
    QString phoneError() const { return errors_[Phone]; }
    QString emailError() const { return errors_[Email]; }
    QString websiteError() const { return errors_[Website]; }
    QString upiIdError() const { return errors_[UpiId]; }

    Q_INVOKABLE bool validate();

signals:
    void controllerChanged();
    void errorsChanged();

private:
    enum Field { Name, Address, Phone, Email, Website, UpiId, FieldCount };

    // A message on show follows its field as it is typed: it leaves once the text passes.
    void recheckShown();
    std::array<QString, FieldCount> checks() const;

    QPointer<StoresettingsController> controller_;
    QString errors_[FieldCount];
};

} // namespace orvek
