#pragma once

#include "core/controller.h"
#include "people/services/role_services.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// Whether the signed-in member holds the owner's powers. The member's rights are the
// session's (`session()->isAllowed`); what the session cannot say is who the store's
// owners are and which roles they hold: this reads them for each session it works in.
class PermissionController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the screens that gate actions")
public:
    explicit PermissionController(RoleServices roleServices, QObject *parent = nullptr);

    void onInit() override;

    // The session's answer; nothing is allowed without one.
    bool isAllowed(const QString &code) const;
    // The store's owner, or a holder of the owner's role (known once the owners are in).
    bool isOwner() const;
    // Reads the store's owners of the session it works in.
    QCoro::Task<> fetchStoreOwners();

signals:
    // The session or the store's owners changed.
    void ownersChanged();

private:
    RoleServices roleServices_;
    StoreOwners owners_;
};

} // namespace orvek
