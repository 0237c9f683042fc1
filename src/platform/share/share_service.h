#pragma once

#include <QString>
#include <memory>

namespace orvek::platform {

// What a share offers besides the file: a message, a subject for mail, and the
// name the file is offered under.
struct ShareContent
{
    QString text;
    QString subject;
    QString fileDisplayName;
};

// The system's hand-off of a written file: opened with the application the system
// associates with its type, or passed to the system's share facility. Neither call
// waits for the user; each says whether the system took the file.
class ShareService
{
public:
    // Why a file was not handed over, for the member in their own language.
    enum class Obstacle { None, MissingFile, NoApplicationForKind, NoApplicationForFolder, Other };

    struct Outcome
    {
        bool handedOver = false;
        QString reason; // why not, when not, in English for the log
        Obstacle obstacle = Obstacle::None;
        QString fileKind; // the kind no application opens ("PDF"), with NoApplicationForKind
    };

    virtual ~ShareService() = default;

    virtual Outcome openFile(const QString &path) = 0;
    virtual Outcome shareFile(const QString &path, const ShareContent &content) = 0;

    // The service every screen uses: the system's, unless replaced.
    static ShareService &current();
    // Replaces it (tests install a recording one); null restores the system's.
    static void install(std::shared_ptr<ShareService> service);
};

// The system's service. Desktops have no share sheet: there, sharing opens the
// folder that holds the file, from where it can be attached or sent.
std::unique_ptr<ShareService> createSystemShareService();

} // namespace orvek::platform
