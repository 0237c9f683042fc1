/*
 * Reads the member's rights from a permission controller found by name in the registry, calling it
 * through Qt's meta-object system, and turns its change signal into a callback.
 */
#include "home/screens/menu/controllers/permission_flags.h"

#include "core/registry.h"

#include <QMetaMethod>

namespace orvek {

PermissionFlags::PermissionFlags(std::function<void()> onChange)
    : source_(ControllerRegistry::instance().find(QStringLiteral("orvek::PermissionController"))),
      onChange_(std::move(onChange))
{
    if (!source_)
        return;
    const QMetaObject *meta = source_->metaObject();
    // Must be in Qt's normalized form, without spaces or const references, or the lookup gives -1.
    const int signal = meta->indexOfSignal("permissionChanged(QString,bool)");
    if (signal >= 0)
        connect(source_, meta->method(signal), this, metaObject()->method(metaObject()->indexOfSlot("flagChanged()")));
}

void PermissionFlags::flagChanged()
{
    if (onChange_)
        onChange_();
}

bool PermissionFlags::allowed(const QString &code) const
{
    // Stays false when the controller is gone or the call fails.
    bool result = false;
    if (source_)
        QMetaObject::invokeMethod(source_, "isAllowed", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                  Q_ARG(QString, code));
    return result;
}

} // namespace orvek
