/*
 * Runs EncryptedFileStore against a temporary folder and checks what survives on disk: values,
 * file permissions, and recovery from damaged files, a lost key or an interrupted write. The
 * fixture opens any number of stores on the same folder, and a fresh one stands for the next run
 * of the program. Its other helpers read, replace or list the files behind the store's back. Store
 * calls return tasks, which awaitTask drives to their result before the test goes on.
 */
#include "platform/keystore/encrypted_file_store.h"

#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace orvek;

using orvek::test::awaitTask;

namespace {

class EncryptedFileStoreTest : public ::testing::Test
{
protected:
    // Each call builds a new store with nothing in memory from earlier ones, so what it reads must
    // come from the folder. FileOnly makes the key a file there too, which lets a test delete it.
    std::unique_ptr<EncryptedFileStore> open()
    {
        return std::make_unique<EncryptedFileStore>(folder.path(), EncryptedFileStore::KeyLocation::FileOnly);
    }

    QByteArray storeBytes() const
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("secure_store.bin")));
        // A missing file and an empty one both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void overwriteStore(const QByteArray &bytes) const
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("secure_store.bin")));
        // ASSERT_TRUE returns from this helper only, so the calling test carries on after a
        // failure here. The file is closed, and its bytes flushed, when the helper returns.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The suffix after "corrupt-" varies, hence the wildcard.
    QStringList setAside() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("secure_store.bin.corrupt-*")}, QDir::Files);
    }

    QTemporaryDir folder;
};

TEST_F(EncryptedFileStoreTest, ValuesSurviveTheNextRunAndNeverReachTheDiskInTheClear)
{
    {
        // The inner scope destroys this store before the file is inspected and reopened.
        auto store = open();
        awaitTask(store->write(QStringLiteral("refresh_token"), QStringLiteral("very-secret-token")));
        awaitTask(store->write(QStringLiteral("empty"), QString()));
        awaitTask(store->write(QStringLiteral("gone"), QStringLiteral("x")));
        awaitTask(store->remove(QStringLiteral("gone")));
    }
    EXPECT_FALSE(storeBytes().contains("very-secret-token"));
    // Names are hidden as well as values.
    EXPECT_FALSE(storeBytes().contains("refresh_token"));

    auto store = open();
    EXPECT_EQ(awaitTask(store->read(QStringLiteral("refresh_token"))), QStringLiteral("very-secret-token"));
    const auto empty = awaitTask(store->read(QStringLiteral("empty")));
    // A stored empty string must come back as a present value; only a missing name, like "gone"
    // below, gives no value.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(awaitTask(store->read(QStringLiteral("gone"))).has_value());
    // Names come back sorted, not in the order written.
    EXPECT_EQ(
        awaitTask(store->readAll()).keys(), (QStringList{QStringLiteral("empty"), QStringLiteral("refresh_token")}));

    awaitTask(store->removeAll());
    EXPECT_TRUE(awaitTask(open()->readAll()).isEmpty());
}

TEST_F(EncryptedFileStoreTest, StoreAndKeyFilesAreOwnerOnly)
{
    auto store = open();
    awaitTask(store->write(QStringLiteral("k"), QStringLiteral("v")));
    // The bits are tested by mask, not by equality, because Qt may also report the current user's
    // rights as separate flags.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString &path : {store->filePath(), store->keyFilePath()}) {
        const auto permissions = QFile::permissions(path);
        EXPECT_TRUE((permissions & ownerOnly) == ownerOnly) << qPrintable(path);
        EXPECT_FALSE(permissions
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << qPrintable(path);
    }
}

// Whatever happened to the file, the store starts empty, keeps the old file for
// inspection and goes on working.
TEST_F(EncryptedFileStoreTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    struct Damage
    {
        const char *name;
        std::function<QByteArray(QByteArray)> apply;
    };
    const QList<Damage> damages = {
        {"garbage", [](QByteArray) { return QByteArray("this is not a store"); }},
        {"truncated", [](QByteArray bytes) { return bytes.left(bytes.size() / 2); }},
        {"one bit flipped",
            [](QByteArray bytes) {
                // Flips the lowest bit of the third byte from the end, so the length stays right
                // and only the content differs.
                bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 1);
                return bytes;
            }},
        {"empty", [](QByteArray) { return QByteArray(); }},
    };
    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.name);
        // Clears the file kept by the previous round; otherwise the count of one below would fail
        // from the second round on.
        for (const QString &old : setAside())
            QFile::remove(QDir(folder.path()).filePath(old));
        // Every round starts from a valid store, so the damage applied next is the only thing
        // wrong with it.
        awaitTask(open()->write(QStringLiteral("storeId"), QStringLiteral("store-1")));
        const QByteArray damaged = damage.apply(storeBytes());
        overwriteStore(damaged);

        auto store = open();
        EXPECT_TRUE(awaitTask(store->readAll()).isEmpty());
        const QStringList aside = setAside();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(folder.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The kept copy must hold the damaged bytes unchanged, even when there are none: an empty
        // file is set aside too, not taken for a new store.
        EXPECT_EQ(kept.readAll(), damaged);

        // Written through the store that met the damage and read through a new one, which proves
        // that the replacement file is complete on disk.
        awaitTask(store->write(QStringLiteral("storeId"), QStringLiteral("store-2")));
        EXPECT_EQ(awaitTask(open()->read(QStringLiteral("storeId"))), QStringLiteral("store-2"));
    }
}

TEST_F(EncryptedFileStoreTest, StoreWhoseKeyIsLostIsKeptAside)
{
    awaitTask(open()->write(QStringLiteral("storeId"), QStringLiteral("store-1")));
    // The assertion also proves that the key file existed; without it the data can no longer be
    // decrypted.
    ASSERT_TRUE(QFile::remove(open()->keyFilePath()));

    auto store = open();
    EXPECT_FALSE(awaitTask(store->read(QStringLiteral("storeId"))).has_value());
    EXPECT_EQ(setAside().size(), 1);
    awaitTask(store->write(QStringLiteral("storeId"), QStringLiteral("store-2")));
    EXPECT_EQ(awaitTask(open()->read(QStringLiteral("storeId"))), QStringLiteral("store-2"));
}

// A crash between writing the temporary file and renaming it leaves the temporary
// behind; the store still reads its last complete state.
TEST_F(EncryptedFileStoreTest, LeftoverTemporaryFileFromACrashIsIgnored)
{
    awaitTask(open()->write(QStringLiteral("storeId"), QStringLiteral("store-1")));
    // The name has to match the store's own temporary file for this to resemble a real crash.
    QFile leftover(QDir(folder.path()).filePath(QStringLiteral("secure_store.bin.tmp")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half a wri");
    leftover.close();

    auto store = open();
    EXPECT_EQ(awaitTask(store->read(QStringLiteral("storeId"))), QStringLiteral("store-1"));
    // The next write must succeed although the temporary name is already taken.
    awaitTask(store->write(QStringLiteral("storeId"), QStringLiteral("store-2")));
    EXPECT_EQ(awaitTask(open()->read(QStringLiteral("storeId"))), QStringLiteral("store-2"));
    EXPECT_TRUE(setAside().isEmpty());
}

TEST_F(EncryptedFileStoreTest, OperationsStartedTogetherShareOneOpening)
{
    awaitTask(open()->write(QStringLiteral("a"), QStringLiteral("1")));
    auto store = open();
    // All three calls are started before any is awaited, so the later ones can arrive while the
    // first is still opening the file.
    auto first = store->read(QStringLiteral("a"));
    auto second = store->write(QStringLiteral("b"), QStringLiteral("2"));
    auto third = store->readAll();
    EXPECT_EQ(awaitTask(std::move(first)), QStringLiteral("1"));
    awaitTask(std::move(second));
    // Only "a" is checked here, which leaves open whether this read sees the write started before
    // it.
    EXPECT_EQ(awaitTask(std::move(third)).value(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(awaitTask(open()->read(QStringLiteral("b"))), QStringLiteral("2"));
}

TEST_F(EncryptedFileStoreTest, UnwritableFolderFailsWithItsReason)
{
    // A plain file where the folder should be fails for any user, whereas a read-only folder would
    // not stop root.
    QFile blocker(QDir(folder.path()).filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EncryptedFileStore store(blocker.fileName(), EncryptedFileStore::KeyLocation::FileOnly);
    // A try block is used because the error's text is checked too: it has to name the path that
    // failed.
    try {
        awaitTask(store.write(QStringLiteral("k"), QStringLiteral("v")));
        FAIL() << "writing into a file as if it were a folder succeeded";
    } catch (const KeyStoreError &error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("not-a-folder"))) << error.what();
    }
}

} // namespace
