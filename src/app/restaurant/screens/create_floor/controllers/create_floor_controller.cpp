/*
 * Runs the floor editor: it takes the floor from the route argument, holds the edited name and
 * picture, and saves them. Saving checks the name, settles the picture (uploading a local file if
 * needed), then updates the given floor or creates a new one, and closes the route on success.
 * These steps are coroutines, and the controller may be destroyed while one waits, so they test a
 * QPointer to it before touching members again.
 */
#include "restaurant/screens/create_floor/controllers/create_floor_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "core/utils/variant_json.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"
#include "platform/camera/camera_picker.h"

#include <QFileInfo>
#include <QPointer>

namespace orvek {

namespace {

// Anything but a variant map, or a map that cannot be read as a floor, gives nothing, and the
// editor then starts on a new floor.
std::optional<FloorsModel> floorFromArgument(const QVariant &argument)
{
    if (argument.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    try {
        return FloorsModel::fromJson(variantToJson(argument));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

CreateFloorController::CreateFloorController(RestaurantScreenOptions options, std::unique_ptr<CameraPicker> camera,
                                             QObject *parent)
    : Controller(parent), options_(completedRestaurantScreenOptions(std::move(options), this)),
      floorServices_(*options_.client), imagePicker_(std::move(camera))
{
    connect(&imagePicker_, &ImagePicker::picked, this, &CreateFloorController::setPlanImageUrl);
}

CreateFloorController::~CreateFloorController() = default;

void CreateFloorController::onInit()
{
    // floor_ is set only here, and isEditing is declared CONSTANT, so this has to run before the
    // screen reads it. Without a floor the defaults stay: an empty name and active.
    floor_ = floorFromArgument(options_.routeArguments());
    if (!floor_)
        return;
    name_ = floor_->nameText();
    planImageUrl_ = floor_->planImageText();
    isActive_ = floor_->isActive.value_or(false);
    emit nameChanged();
    emit planImageUrlChanged();
}

void CreateFloorController::setName(const QString &name)
{
    if (name == name_)
        return;
    name_ = name;
    emit nameChanged();
}

void CreateFloorController::setPlanImageUrl(const QString &reference)
{
    if (reference == planImageUrl_)
        return;
    planImageUrl_ = reference;
    emit planImageUrlChanged();
}

void CreateFloorController::setSaving(bool on)
{
    if (on == isSaving_)
        return;
    isSaving_ = on;
    emit isSavingChanged();
}

void CreateFloorController::removeImage()
{
    setPlanImageUrl(QString());
}

bool CreateFloorController::validate()
{
    const QString message = namecheck::problem(names::NameKind::Floor, name_, QStringLiteral("Name cannot be empty"));
    // A valid name gives an empty message, which clears an earlier error; the signal goes out only
    // when the text changes.
    if (message != nameError_) {
        nameError_ = message;
        emit nameErrorChanged();
    }
    return message.isEmpty();
}

QCoro::Task<std::optional<QString>> CreateFloorController::_resolvePlanImageUrl()
{
    const QString reference = planImageUrl_.trimmed();
    if (reference.isEmpty())
        co_return QString();
    if (isStoredPicture(reference))
        co_return pictureToStore(reference);
    if (!QFileInfo(reference).isFile())
        co_return std::nullopt;
    QPointer self(this);
    auto upload = floorServices_.uploadFloorImage(floor_ ? floor_->idText() : QString(), reference);
    const std::optional<QString> address = co_await upload;
    // The pointer is tested first, since the code after this uses the controller.
    if (!self || !address || address->isEmpty())
        co_return std::nullopt;
    // Kept: a write that fails after this saves again without a second upload.
    setPlanImageUrl(*address);
    co_return *address;
}

QCoro::Task<> CreateFloorController::submit()
{
    if (isSaving_ || !validate())
        co_return;
    QPointer self(this);
    // Set before the first wait, so a second press during the upload already finds the flag on and
    // returns.
    setSaving(true);
    auto resolve = _resolvePlanImageUrl();
    const std::optional<QString> planImage = co_await resolve;
    if (!self)
        co_return;
    if (!planImage) {
        Messenger::instance().toast(QStringLiteral("Image upload failed."), Messenger::Error);
        setSaving(false);
        co_return;
    }
    // Carries only what the editor handles, plus the ids of an existing floor; canvas size and
    // timestamps stay missing.
    FloorsModel written;
    if (floor_) {
        written.id = floor_->id;
        written.storeId = floor_->storeId;
    }
    written.name = namecheck::kept(name_);
    written.isActive = isActive_;
    written.planImageUrl = *planImage;
    std::optional<bool> saved;
    if (floor_) {
        auto update = floorServices_.updateFloor(written);
        saved = co_await update;
    } else {
        auto create = floorServices_.createFloor(written);
        saved = co_await create;
    }
    if (!self)
        co_return;
    setSaving(false);
    // Both false and no answer count as failure; the screen then stays open with its input, ready
    // for another try.
    if (saved == true)
        options_.closeRoute(true);
    else
        Messenger::instance().toast(QStringLiteral("Could not save the floor."), Messenger::Error);
}

void CreateFloorController::back()
{
    options_.closeRoute(true);
}

void CreateFloorController::cancel()
{
    // Closes with false, whereas back() and a successful save close with true.
    options_.closeRoute(false);
}

} // namespace orvek
