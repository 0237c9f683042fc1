#pragma once

#include "core/controller.h"
#include "core/files/file_picker.h"
#include "home/screens/feedback/services/feedback_service.h"

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The feedback form: a description and at most one attached file, sent through
// FeedbackService. A failed send keeps both for another try; a sent one clears them.
class FeedbackController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by FeedbackBinding")
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY descriptionErrorChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QString attachmentPath READ attachmentPath NOTIFY attachmentChanged)
    Q_PROPERTY(QString attachmentName READ attachmentName NOTIFY attachmentChanged)
public:
    FeedbackController(FeedbackService service, std::unique_ptr<FilePicker> picker, QObject *parent = nullptr);
    ~FeedbackController() override;

    QString description() const { return description_; }
    void setDescription(const QString &description);
    QString descriptionError() const { return descriptionError_; }
    bool isSubmitting() const { return isSubmitting_; }
    QString attachmentPath() const { return attachment_.value_or(QString()); }
    // The text after the path's last "/", or the whole path.
    QString attachmentName() const;

    // True when the report was filed.
    QCoro::Task<bool> submit();
    QCoro::Task<> pickAttachment();
    // A file chosen some other way; one over 10 MiB is refused with a toast.
    bool attach(const QString &path);
    Q_INVOKABLE void removeAttachment();
    // The store's review page: there is none yet, so nothing opens.
    Q_INVOKABLE void openStore();

    Q_INVOKABLE void send() { submit(); }
    Q_INVOKABLE void chooseFile() { pickAttachment(); }

    static constexpr const char *kSent =
        "Feedback submitted successfully! Thank you for helping us improve your experience.";
    // The backend has no issue tracker to file the report with: it keeps it.
    static constexpr const char *kKept =
        "Feedback saved. It will reach support once the backend is connected to an issue tracker.";
    static constexpr const char *kNoStorePage = "This app has no store page to be rated on yet.";
    static constexpr const char *kTooLarge = "The file is larger than 10 MB. Please choose a smaller one.";

signals:
    void descriptionChanged();
    void descriptionErrorChanged();
    void isSubmittingChanged();
    void attachmentChanged();

private:
    bool validate();
    void setSubmitting(bool submitting);

    FeedbackService service_;
    std::unique_ptr<FilePicker> picker_;
    QString description_;
    QString descriptionError_;
    std::optional<QString> attachment_;
    bool isSubmitting_ = false;
};

} // namespace orvek
