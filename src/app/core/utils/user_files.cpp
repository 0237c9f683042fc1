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

namespace {

// Why the system kept a file: the service's English reason is for the log.
QString handOffProblemText(const platform::ShareService::Outcome &handOff)
{
    using Obstacle = platform::ShareService::Obstacle;
    switch (handOff.obstacle) {
    case Obstacle::MissingFile: return trKey("hand_off_file_missing");
    case Obstacle::NoApplicationForFolder: return trKey("hand_off_no_app_for_folder");
    case Obstacle::NoApplicationForKind:
        if (handOff.fileKind.isEmpty())
            return trKey("hand_off_no_app_for_file");
        return trParams(QStringLiteral("hand_off_no_app_for_kind"), {{QStringLiteral("kind"), leftToRight(handOff.fileKind)}});
    case Obstacle::None:
    case Obstacle::Other: break;
    }
    return handOff.reason;
}

} // namespace

QString savedFileMessage(const QString &savedKey, const QString &path, const platform::ShareService::Outcome &handOff)
{
    // A path reads left to right whatever the language around it.
    const QString saved = trParams(savedKey, {{QStringLiteral("path"), leftToRight(QDir::toNativeSeparators(path))}});
    if (handOff.handedOver)
        return saved;
    const QString handOffProblem = handOffProblemText(handOff);
    if (handOffProblem.isEmpty())
        return saved;
    return trParams(QStringLiteral("saved_file_not_opened"),
                    {{QStringLiteral("saved"), saved}, {QStringLiteral("reason"), handOffProblem}});
}

} // namespace orvek
