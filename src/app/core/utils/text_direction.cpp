/*
 * Derives the reading direction from the current language, asked afresh on each call.
 */
#include "core/utils/text_direction.h"

#include "core/translations/app_translations.h"

#include <QLocale>

namespace orvek {

bool screensReadRightToLeft()
{
    return QLocale(AppTranslations::instance().language()).textDirection() == Qt::RightToLeft;
}

} // namespace orvek
