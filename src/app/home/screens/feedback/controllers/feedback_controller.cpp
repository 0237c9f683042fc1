/*
 * Runs the feedback form: it checks the description, holds at most one attachment and sends both
 * through FeedbackService. The setters and helpers emit their change signals only when a value
 * really changes, which keeps bound views from updating needlessly. Submitting and picking a file
 * are coroutines, and both check after waiting that the controller still exists. The outcome
 * reaches the user as a toast.
 */
#include "home/screens/feedback/controllers/feedback_controller.h"

#include "core/messenger.h"
#include "core/storages/secure_storage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcFeedback, "orvek.feedback")

namespace orvek {

namespace {

// The store's review page; the store has none yet.
const QString storeReviewAddress;

} // namespace

FeedbackController::FeedbackController(FeedbackService service, std::unique_ptr<FilePicker> picker, QObject *parent)
    : Controller(parent), service_(service), picker_(std::move(picker))
{
}

FeedbackController::~FeedbackController() = default;

void FeedbackController::setDescription(const QString &description)
{
    if (description_ == description)
        return;
    description_ = description;
    emit descriptionChanged();
    // Typing rechecks the text only while an error is showing, so the message disappears once it
    // is corrected, and a form not yet submitted shows none.
    if (!descriptionError_.isEmpty())
        validate();
}

QString FeedbackController::attachmentName() const
{
    const QString path = attachmentPath();
    // "/tmp/logs/app.txt" gives "app.txt"; a path without a slash is returned whole.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool FeedbackController::validate()
{
    // A description of blanks only counts as empty.
    const QString error = description_.trimmed().isEmpty() ? QStringLiteral("It Can't be empty") : QString();
    if (error != descriptionError_) {
        descriptionError_ = error;
        emit descriptionErrorChanged();
    }
    return error.isEmpty();
}

QCoro::Task<bool> FeedbackController::submit()
{
    QPointer<FeedbackController> self(this);
    // The running check comes first, so a second call during a send ends without touching the
    // error text.
    if (isSubmitting_ || !validate())
        co_return false;
    // The text and attachment are copied before the first wait, so later edits do not alter the
    // report being sent.
    const QString description = description_.trimmed();
    const std::optional<QString> attachment = attachment_;
    // Set before the first wait, since a second call could otherwise get past the check above.
    setSubmitting(true);
    auto storedName = SecureStorage::getBusinessName();
    const QString businessName = (co_await storedName).value_or(QString());
    auto storedMobile = SecureStorage::getMobile();
    const QString mobile = (co_await storedMobile).value_or(QString());
    // The controller may have been destroyed during the waits, and service_ is a member, so this
    // check must come before its use.
    if (!self)
        co_return false;
    const QString summary =
        QStringLiteral("Reporting Issue From App \u2014 Store: ") + businessName + QStringLiteral(" | ") + mobile;
    auto report = service_.reportIssueToJira(attachment, description, summary);
    const std::optional<bool> filed = co_await report;
    if (!self)
        co_return false;
    setSubmitting(false);
    // Nothing back means the send failed, and the form keeps its content. True and false are both
    // answers: they select the kSent or kKept toast, and either one clears the form and returns
    // true.
    if (!filed)
        co_return false;
    Messenger::instance().toast(QString::fromLatin1(*filed ? kSent : kKept), Messenger::Success);
    description_.clear();
    emit descriptionChanged();
    removeAttachment();
    co_return true;
}

QCoro::Task<> FeedbackController::pickAttachment()
{
    QPointer<FeedbackController> self(this);
    // Without a picker the call ends quietly.
    if (!picker_)
        co_return;
    auto chosen = picker_->pickOne();
    const std::optional<QString> path = co_await chosen;
    if (self && path)
        attach(*path);
}

bool FeedbackController::attach(const QString &path)
{
    // Refused here rather than after a long upload the backend would refuse.
    if (QFileInfo(path).size() > FeedbackService::kMaxAttachmentBytes) {
        // A refused file leaves an earlier attachment in place; a file of exactly the limit is
        // accepted.
        Messenger::instance().toast(QString::fromLatin1(kTooLarge), Messenger::Error);
        return false;
    }
    attachment_ = path;
    emit attachmentChanged();
    return true;
}

void FeedbackController::removeAttachment()
{
    if (!attachment_)
        return;
    attachment_.reset();
    emit attachmentChanged();
}

void FeedbackController::openStore()
{
    const QUrl address(storeReviewAddress);
    // An empty or invalid address ends here with a toast, before the desktop is asked to open
    // anything.
    if (address.isEmpty() || !address.isValid()) {
        Messenger::instance().toast(QString::fromUtf8(kNoStorePage));
        return;
    }
    if (!QDesktopServices::openUrl(address)) {
        qCInfo(lcFeedback).noquote() << "Could not launch " + storeReviewAddress;
        Messenger::instance().toast(QStringLiteral("No application on this system opens ") + address.toString());
    }
}

void FeedbackController::setSubmitting(bool submitting)
{
    if (isSubmitting_ == submitting)
        return;
    isSubmitting_ = submitting;
    emit isSubmittingChanged();
}

} // namespace orvek
