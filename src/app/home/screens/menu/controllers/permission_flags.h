#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace orvek {

// The signed-in member's permission flags as the menu reads them, from the
// permission controller in the registry ("isAllowed" by code, "permissionChanged"
// on every change); every flag is off until it has loaded.
class PermissionFlags : public QObject
{
    Q_OBJECT
public:
    // onChange runs after any flag changed.
    explicit PermissionFlags(std::function<void()> onChange);

    bool allowed(const QString &code) const;

private slots:
    void flagChanged();

private:
    QPointer<QObject> source_;
    std::function<void()> onChange_;
};

} // namespace orvek
