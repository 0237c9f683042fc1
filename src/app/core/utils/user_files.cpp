#include "core/utils/user_files.h"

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

QString savedFileMessage(const QString &what, const QString &path, const QString &handOffProblem)
{
    const QString saved = QStringLiteral("%1 saved as %2").arg(what, QDir::toNativeSeparators(path));
    return handOffProblem.isEmpty() ? saved : saved + QStringLiteral(". It was not opened: ") + handOffProblem;
}

} // namespace orvek
