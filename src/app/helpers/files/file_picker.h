#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvek {

// Lets the member choose one file of any type; its local path, or nothing when
// the choice was cancelled.
class FilePicker
{
public:
    virtual ~FilePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickOne() = 0;
};

// The platform's open-file dialog.
class DialogFilePicker : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickOne() override;
};

} // namespace orvek
