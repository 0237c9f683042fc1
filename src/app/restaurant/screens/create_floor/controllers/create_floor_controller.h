#pragma once

#include "core/controller.h"
#include "core/image/image_sources.h"
#include "core/image/picture_address.h"
#include "restaurant/models/floors_model.h"
#include "restaurant/services/floor_services.h"
#include "restaurant/controllers/restaurant_screen.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvek {

class CameraPicker;

// The floor editor ("/create-floor"): a new floor, or the floor given as the
// route's argument; its name and its plan picture. A picture picked on this
// device is uploaded when the floor is saved; when that upload fails the floor
// is not written, so a stored picture is never lost to a failed one.
class CreateFloorController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateFloorBinding")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    // The plan as the screen shows it: a stored plan's address, or a picked file's path.
    Q_PROPERTY(QString planImageUrl READ planImageShown NOTIFY planImageUrlChanged)
    Q_PROPERTY(bool planImageIsNetwork READ planImageIsNetwork NOTIFY planImageUrlChanged)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // Gallery and camera for a new plan; a picked picture becomes the plan.
    Q_PROPERTY(orvek::ImagePicker *imagePicker READ imagePicker CONSTANT)
public:
    explicit CreateFloorController(RestaurantScreenOptions options, std::unique_ptr<CameraPicker> camera = {},
                                   QObject *parent = nullptr);
    ~CreateFloorController() override;

    void onInit() override;

    QString name() const { return name_; }
    void setName(const QString &name);
    QString nameError() const { return nameError_; }
    QString planImageUrl() const { return planImageUrl_; }
    QString planImageShown() const { return shownPicture(planImageUrl_); }
    bool planImageIsNetwork() const { return isStoredPicture(planImageUrl_); }
    bool isEditing() const { return floor_.has_value(); }
    bool isSaving() const { return isSaving_; }
    bool isActive() const { return isActive_; }
    ImagePicker *imagePicker() { return &imagePicker_; }
    const std::optional<FloorsModel> &floor() const { return floor_; }

    Q_INVOKABLE void removeImage();

    // The reference to write: "" for no picture, a web address as it is, a
    // local file uploaded first; nothing when the file is gone or the upload failed.
    QCoro::Task<std::optional<QString>> _resolvePlanImageUrl();
    // Create or Update. Presses while a save runs are ignored.
    QCoro::Task<> submit();
    Q_INVOKABLE void save() { submit(); }
    // The app bar's back button: true, so the list reloads.
    Q_INVOKABLE void back();
    Q_INVOKABLE void cancel();

signals:
    void nameChanged();
    void nameErrorChanged();
    void planImageUrlChanged();
    void isSavingChanged();

private:
    void setPlanImageUrl(const QString &reference);
    void setSaving(bool on);
    bool validate();

    RestaurantScreenOptions options_;
    FloorServices floorServices_;
    ImagePicker imagePicker_;
    std::optional<FloorsModel> floor_;
    QString name_;
    QString nameError_;
    QString planImageUrl_;
    bool isActive_ = true;
    bool isSaving_ = false;
};

} // namespace orvek
