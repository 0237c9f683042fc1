/*
 * Hands files to the desktop through QDesktopServices and reports the result as an Outcome. Both
 * operations check that the file exists, then go through one helper that words the refusal. The
 * service in use sits in a single static pointer, filled on demand.
 */
#include "platform/share/share_service.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace orvek::platform {

namespace system_share {

ShareService::Outcome open(const QUrl &url, ShareService::Obstacle obstacle, const QString &fileKind)
{
    if (QDesktopServices::openUrl(url))
        return {true, {}};
    // The obstacle matters only after a refusal. A kind of "PDF" gives "PDF files"; a file without
    // a suffix gives "this file".
    const QString what = obstacle == ShareService::Obstacle::NoApplicationForFolder ? QStringLiteral("its folder")
                         : fileKind.isEmpty()                                    ? QStringLiteral("this file")
                                                                                  : fileKind + QStringLiteral(" files");
    return {false, QStringLiteral("no application on this system opens ") + what, obstacle, fileKind};
}

ShareService::Outcome missing(const QString &path)
{
    return {false, QStringLiteral("No such file: ") + path, ShareService::Obstacle::MissingFile, {}};
}

class DesktopShareService final : public ShareService
{
public:
    Outcome openFile(const QString &path) override
    {
        // Checked first so that an absent file is reported as MissingFile and not as a lack of
        // applications.
        if (!QFileInfo::exists(path))
            return missing(path);
        // The member is told the path beside this reason: the kind of file is what it adds.
        return open(QUrl::fromLocalFile(path), Obstacle::NoApplicationForKind, QFileInfo(path).suffix().toUpper());
    }

    Outcome shareFile(const QString &path, const ShareContent &) override
    {
        const QFileInfo file(path);
        if (!file.exists())
            return missing(path);
        return open(QUrl::fromLocalFile(file.absolutePath()), Obstacle::NoApplicationForFolder, {});
    }
};

std::shared_ptr<ShareService> &installed()
{
    static std::shared_ptr<ShareService> service;
    return service;
}

} // namespace system_share

std::unique_ptr<ShareService> createSystemShareService()
{
    return std::make_unique<system_share::DesktopShareService>();
}

ShareService &ShareService::current()
{
    auto &service = system_share::installed();
    if (!service)
        service = createSystemShareService();
    return *service;
}

// A reference obtained earlier from current() stays valid only while something still owns that
// service.
void ShareService::install(std::shared_ptr<ShareService> service)
{
    system_share::installed() = std::move(service);
}

} // namespace orvek::platform
