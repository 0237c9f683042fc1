// Feedback from the screen's controller through the real local backend to the
// issue-tracker simulator: what is sent, what a refusal keeps, the file checks;
// and no tracker account anywhere in the application's sources or assets.
#include "home/screens/feedback/controllers/feedback_controller.h"
#include "support/issue_tracker_simulator.h"
#include "support/signed_in_member.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Answers each pick with the next scripted path (nothing: cancelled).
class ScriptedFilePicker : public FilePicker
{
public:
    // Holds a reference to the caller's queue, so a test can script more picks after the
    // controller is built. The queue must outlive the picker.
    explicit ScriptedFilePicker(std::deque<std::optional<QString>> &answers) : answers_(answers) {}
    QCoro::Task<std::optional<QString>> pickOne() override
    {
        std::optional<QString> next;
        // An empty queue leaves next unset, so a pick without a script acts like a cancelled one.
        if (!answers_.empty()) {
            next = answers_.front();
            answers_.pop_front();
        }
        co_return next;
    }

private:
    std::deque<std::optional<QString>> &answers_;
};

// The backend's tracker settings point at the simulator, so a test can read the requests that
// arrived there or choose the status it answers with.
class FeedbackThroughBackend : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        QFile conf(backend.dataDir() + "/issue-tracker.conf");
        // A failed open ends SetUp here; without this file the backend keeps reports instead of
        // passing them on.
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // The address is the simulator's own, so reports do not go to a real tracker.
        conf.write("JIRA_DOMIN=" + tracker.url().toString().toUtf8()
                   + "\nJIRA_EMAIL=help@shop.example\nJIRA_TOKEN=t0ken\nJIRA_PROJECT_KEY=FB\n");
        // Closing writes the buffered text to disk before a test makes the backend need it.
        conf.close();
        awaitTask(SecureStorage::saveBusinessName(QStringLiteral("Corner Shop")));
    }

    // Makes a file of an exact size without writing content, since resize extends it. It lives in
    // the temporary folder, which is removed together with the fixture.
    QString fileOf(const char *name, qint64 bytes)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(bytes);
        return path;
    }

    // Each call builds a new form, but all of them take their picks from the one queue of the
    // fixture, so the form must be gone before the fixture is.
    std::unique_ptr<FeedbackController> controller()
    {
        return std::make_unique<FeedbackController>(FeedbackService(*client),
                                                    std::make_unique<ScriptedFilePicker>(picks));
    }

    IssueTrackerSimulator tracker;
    QTemporaryDir files;
    std::deque<std::optional<QString>> picks;
};

TEST_F(FeedbackThroughBackend, ABlankDescriptionSendsNothing)
{
    auto form = controller();
    // No text at all, blanks only, and line breaks mixed with tabs all count as blank.
    for (const char *text : {"", "   ", "\n\t "}) {
        SCOPED_TRACE(text);
        form->setDescription(QString::fromLatin1(text));
        EXPECT_FALSE(awaitTask(form->submit()));
        EXPECT_EQ(form->descriptionError(), "It Can't be empty");
    }
    // Checked at the simulator after the loop, so it covers all three attempts at once.
    EXPECT_TRUE(tracker.requests().isEmpty());
    // A new text clears the error by itself, without another submit.
    form->setDescription(QStringLiteral("x"));
    EXPECT_TRUE(form->descriptionError().isEmpty());
}

TEST_F(FeedbackThroughBackend, ASentReportIsTrimmedNamesTheStoreAndClearsTheForm)
{
    auto form = controller();
    // Two answers for the two picks that follow. The queue is empty again before the cancelled
    // pick is scripted.
    picks = {fileOf("first.txt", 10), fileOf("shot.png", 64)};
    awaitTask(form->pickAttachment());
    awaitTask(form->pickAttachment());
    EXPECT_EQ(form->attachmentName(), "shot.png") << "a second file replaces the first";
    picks = {std::nullopt};
    awaitTask(form->pickAttachment());
    EXPECT_EQ(form->attachmentName(), "shot.png") << "a cancelled pick changes nothing";

    form->setDescription(QStringLiteral("  The printer jams \n"));
    EXPECT_TRUE(awaitTask(form->submit()));
    const auto issues = tracker.requestsTo(QStringLiteral("/rest/api/2/issue"));
    // front() must not be called on an empty list, so the test ends here if no issue arrived.
    ASSERT_FALSE(issues.isEmpty());
    const Json record = Json::parse(issues.front().body.toStdString());
    EXPECT_EQ(record["fields"]["description"], "The printer jams");
    // The escaped bytes are the UTF-8 form of the dash before the store's name.
    EXPECT_EQ(record["fields"]["summary"], "Reporting Issue From App \xE2\x80\x94 Store: Corner Shop | ");
    // One upload for two picks: the replaced file is not sent along with the one that took its
    // place.
    EXPECT_EQ(tracker.requestsTo(QStringLiteral("/attachments")).size(), 1);
    EXPECT_TRUE(Messenger::instance().history().contains(FeedbackController::kSent));
    EXPECT_TRUE(form->description().isEmpty());
    EXPECT_TRUE(form->attachmentPath().isEmpty());
    EXPECT_FALSE(form->isSubmitting());
}

// Without a tracker the backend keeps the report: the member is told so, not that it
// was submitted.
TEST_F(FeedbackThroughBackend, AReportKeptForWantOfATrackerSaysSo)
{
    // SetUp wrote this file; it has to go before submit so that the backend finds no tracker.
    QFile::remove(backend.dataDir() + "/issue-tracker.conf");
    auto form = controller();
    form->setDescription(QStringLiteral("The drawer sticks"));
    // A kept report counts as a success: submit returns true and the form is cleared, and only the
    // message differs.
    EXPECT_TRUE(awaitTask(form->submit()));
    EXPECT_TRUE(tracker.requestsTo(QStringLiteral("/rest/api/2/issue")).isEmpty());
    EXPECT_TRUE(Messenger::instance().history().contains(FeedbackController::kKept));
    EXPECT_FALSE(Messenger::instance().history().contains(FeedbackController::kSent));
    EXPECT_TRUE(form->description().isEmpty());
}

// The app has no store page yet: rating it says so rather than doing nothing.
TEST_F(FeedbackThroughBackend, RatingWithoutAStorePageSaysSo)
{
    auto form = controller();
    // The check below compares the whole history, and Messenger is one shared instance, so earlier
    // messages have to go first.
    Messenger::instance().clearHistory();
    form->openStore();
    EXPECT_EQ(Messenger::instance().history(), QStringList{FeedbackController::kNoStorePage});
}

TEST_F(FeedbackThroughBackend, ARefusedReportKeepsTheTextAndTheFile)
{
    // The simulator now fails issue creation, and the failure has to come back through the backend
    // as false from submit.
    tracker.setIssueStatus(500);
    auto form = controller();
    // attach takes a path directly, without the picker, and returns whether the file was accepted.
    ASSERT_TRUE(form->attach(fileOf("log.txt", 100)));
    form->setDescription(QStringLiteral("Totals are wrong"));
    EXPECT_FALSE(awaitTask(form->submit()));
    EXPECT_EQ(form->description(), "Totals are wrong");
    EXPECT_EQ(form->attachmentName(), "log.txt");
    // The submitting flag has to drop after a failure just as it does after a success.
    EXPECT_FALSE(form->isSubmitting());
    EXPECT_FALSE(Messenger::instance().history().contains(FeedbackController::kSent));
}

TEST_F(FeedbackThroughBackend, AFileOverTenMebibytesIsRefusedWhenPicked)
{
    auto form = controller();
    // The limit itself is still allowed: exactly kMaxAttachmentBytes passes, one byte more is
    // refused, and the refusal leaves the earlier file attached.
    EXPECT_TRUE(form->attach(fileOf("exact.bin", FeedbackService::kMaxAttachmentBytes)));
    EXPECT_FALSE(form->attach(fileOf("big.bin", FeedbackService::kMaxAttachmentBytes + 1)));
    EXPECT_EQ(form->attachmentName(), "exact.bin");
    EXPECT_TRUE(Messenger::instance().history().contains(FeedbackController::kTooLarge));
}

// The tracker's account lives with the backend only: no key names of it (nor
// the old holder of those keys) in what ships with the application.
TEST(FeedbackSecrets, NoTrackerKeyShipsWithTheApplication)
{
    // The search is for key names rather than values, so a name is found even where the value
    // beside it is blank.
    const QStringList forbidden = {QStringLiteral("JIRA") + QStringLiteral("_EMAIL"),
                                   QStringLiteral("JIRA") + QStringLiteral("_TOKEN"),
                                   QStringLiteral("JIRA") + QStringLiteral("_DOMIN"),
                                   QStringLiteral("JIRA") + QStringLiteral("_PROJECT_KEY"),
                                   QStringLiteral("Jira") + QStringLiteral("APIs")};
    int scanned = 0;
    for (const char *folder : {"src", "assets"}) {
        // Hidden files are included, so a settings file whose name starts with a dot is read too.
        QDirIterator files(QDir(QStringLiteral(ORVEK_ASSETS_DIR "/..")).absoluteFilePath(QString::fromLatin1(folder)),
                           QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // A file that cannot be opened ends the test instead of passing as one without a
            // match.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            // Binary assets go through the same conversion: bytes that are not valid UTF-8 are
            // replaced, while a plain ASCII key name stays readable.
            const QString text = QString::fromUtf8(file.readAll());
            ++scanned;
            for (const QString &key : forbidden)
                EXPECT_FALSE(text.contains(key)) << key.toStdString() << " in " << file.fileName().toStdString();
        }
    }
    // With a wrong folder the loop would find no files and check nothing, so a minimum count keeps
    // the test from passing empty.
    EXPECT_GT(scanned, 100);
}

} // namespace
} // namespace orvek::test
