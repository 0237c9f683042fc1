#pragma once

#include "platform/share/share_service.h"

#include <QList>

namespace orvek::test {

// Stands in for the system's file hand-off: records every file it is given and
// takes it, or refuses with the scripted reason.
class RecordingShareService final : public platform::ShareService
{
public:
    struct Call
    {
        enum Kind { Open, Share } kind;
        QString path;
        platform::ShareContent content;
    };

    QList<Call> calls;
    QString refusal; // non-empty: every call is refused with it
    Obstacle obstacle = Obstacle::Other; // what the refusal says for the member
    QString fileKind;

    Outcome openFile(const QString &path) override { return record({Call::Open, path, {}}); }
    Outcome shareFile(const QString &path, const platform::ShareContent &content) override
    {
        return record({Call::Share, path, content});
    }

private:
    Outcome record(Call call)
    {
        calls.append(std::move(call));
        return refusal.isEmpty() ? Outcome{true, {}} : Outcome{false, refusal, obstacle, fileKind};
    }
};

} // namespace orvek::test
