#include "core/session/missing_right.h"

#include "core/translations/app_translations.h"

namespace orvek {

QString missingRightText(const QString &permissionName)
{
    return trParams(QStringLiteral("role_needs_permission"), {{QStringLiteral("name"), permissionName}});
}

} // namespace orvek
