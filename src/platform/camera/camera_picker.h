#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace orvek {

// Takes a picture with the device's camera for a form that wants one (the product
// picture, a floor's plan, the store's logo); the app's picture picker keeps a copy
// of it under its picture policy, as it does for a file chosen from the gallery.
class CameraPicker
{
public:
    virtual ~CameraPicker() = default;
    // Whether a camera is there to take a picture with.
    virtual bool hasCamera() const = 0;
    // The path of the picture taken, saved as JPEG at the given quality (0-100);
    // nothing when no picture was taken.
    virtual QCoro::Task<std::optional<QString>> takePicture(int quality) = 0;
};

// The system's cameras, through Qt Multimedia: the first camera takes one picture
// into the temporary folder.
std::unique_ptr<CameraPicker> makeCameraPicker();

} // namespace orvek
