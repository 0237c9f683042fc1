/*
 * Words a missing right for the screen: shownRightName picks the name by language, and
 * missingRightText sets it into a translated sentence.
 */
#include "core/session/missing_right.h"

#include "core/translations/app_translations.h"

namespace orvek {

QString missingRightText(const QString &permissionName)
{
    return trParams(QStringLiteral("role_needs_permission"), {{QStringLiteral("name"), permissionName}});
}

QString shownRightName(const QString &code, const QString &catalogueName)
{
    // The catalogue names its rights in English: an English screen keeps its name.
    const QString language = AppTranslations::instance().language();
    // A language not yet set counts as English.
    if (!catalogueName.isEmpty() && (language.isEmpty() || language.startsWith(QLatin1String("en"))))
        return catalogueName;
    const QString key = QStringLiteral("right_") + QString(code).replace(u'.', u'_');
    const QString shown = trKey(key);
    // Getting the key itself back is taken as having no translation.
    if (shown != key)
        return shown;
    return catalogueName.isEmpty() ? code : catalogueName;
}

} // namespace orvek
