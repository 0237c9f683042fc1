#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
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

// The platform's open-file dialog; limited to files of the given extensions
// ("csv") when some are given.
class DialogFilePicker : public FilePicker
{
public:
    DialogFilePicker() = default;
    explicit DialogFilePicker(QStringList extensions) : extensions_(std::move(extensions)) {}
    QCoro::Task<std::optional<QString>> pickOne() override;

private:
    QStringList extensions_;
};

} // namespace orvek
