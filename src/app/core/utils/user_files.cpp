#include "core/utils/user_files.h"

#include "core/translations/app_translations.h"
#include "core/utils/text_direction.h"

#include <QDir>
#include <QStandardPaths>

namespace orvek {

QString userFilesFolder()
{
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // A home-less session reports the home folder itself, or nothing: neither is one to fill.
        if (folder.isEmpty() || QDir(folder) == QDir::home() || !QDir().mkpath(folder))
            continue;
        return folder;
    }
    return {};
}

QString savedFileMessage(const QString &savedKey, const QString &path, const QString &handOffProblem)
{
    // A path reads left to right whatever the language around it.
    const QString saved = trParams(savedKey, {{QStringLiteral("path"), leftToRight(QDir::toNativeSeparators(path))}});
    if (handOffProblem.isEmpty())
        return saved;
    return trParams(QStringLiteral("saved_file_not_opened"),
                    {{QStringLiteral("saved"), saved}, {QStringLiteral("reason"), handOffProblem}});
}

} // namespace orvek
