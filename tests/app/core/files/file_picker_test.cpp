// The file dialog opens where the member keeps that kind of file, whatever folder the
// program was started from.
#include "core/files/file_picker.h"
#include "support/await_task.h"
#include "support/scoped_home.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

QFileDialog *openFileDialog()
{
    // pickOne() hands back only a task, so the dialog has to be looked up among the application's
    // windows. The visibility check passes over one that is hidden but not yet destroyed.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(DialogFilePickerFolders, EachKindOpensInItsFolder)
{
    struct Case
    {
        const char *what;
        bool foldersExist;
        DialogFilePicker picker;
        const char *folder; // under the home folder
    };
    const Case cases[] = {
        {"a picture", true, DialogFilePicker::pictures(QStringLiteral("Picture")), "Pictures"},
        {"a CSV file", true, DialogFilePicker({QStringLiteral("csv")}), "Documents"},
        {"an attachment", true, DialogFilePicker(), "Documents"},
        {"a picture without a Pictures folder", false, DialogFilePicker::pictures(QStringLiteral("Picture")), ""},
        {"a CSV file without a Documents folder", false, DialogFilePicker({QStringLiteral("csv")}), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case: the last two expect the folders to be absent, although earlier
        // cases create them.
        test::ScopedHome home;
        if (c.foldersExist) {
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        }
        // The table is const, so the case's picker is copied; the copy stays in scope until the
        // task has finished.
        DialogFilePicker picker = c.picker;
        auto choosing = picker.pickOne();
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = openFileDialog()) != nullptr; }));
        // Canonical paths resolve symbolic links, so a home folder reached through a link still
        // compares equal.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
                  QDir(QDir(home.path()).filePath(QString::fromLatin1(c.folder))).canonicalPath());
        // Rejecting comes before the await, which would otherwise wait for a choice nobody makes.
        dialog->reject();
        EXPECT_EQ(test::awaitTask(std::move(choosing)), std::nullopt);
    }
}

} // namespace
