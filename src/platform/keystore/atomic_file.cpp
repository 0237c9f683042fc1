/*
 * Replaces a file in one step, so that a reader or a crash finds either the old content or the
 * new, and reads a file back whole. On Unix the content goes to a neighbouring temporary file, is
 * synced and then renamed over the target; elsewhere QSaveFile does this work. Failures are thrown
 * as KeyStoreError.
 */
#include "platform/keystore/atomic_file.h"

#include "platform/keystore/key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvek {

namespace {

#ifdef Q_OS_UNIX
[[noreturn]] void failWithErrno(const QString &what, const QString &path)
{
    // Read first, because building the message may change errno.
    const int code = errno;
    throw KeyStoreError(QStringLiteral("%1 %2 failed (errno = %3: %4)")
                            .arg(what, path)
                            .arg(code)
                            .arg(QString::fromLocal8Bit(std::strerror(code))));
}

// write may take fewer bytes than offered: if 4096 of 10000 are taken, the next round offers the
// remaining 5904. A call interrupted by a signal is simply repeated.
void writeAll(int fd, const QByteArray &content, const QString &path)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno(QStringLiteral("Writing"), path);
        }
        done += n;
    }
}
#endif

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &content)
{
#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(path);
    // The temporary file sits beside the target because rename cannot cross file systems.
    const QByteArray temp = target + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        failWithErrno(QStringLiteral("Creating"), path + QStringLiteral(".tmp"));
    try {
        writeAll(fd, content, path);
        // Synced before the rename, or a crash could leave the new name on content that never
        // reached the disk.
        if (::fsync(fd) != 0)
            failWithErrno(QStringLiteral("Syncing"), path);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    ::close(fd);
    if (::rename(temp.constData(), target.constData()) != 0) {
        // unlink may overwrite errno, so the code from rename is put back for the message.
        const int code = errno;
        ::unlink(temp.constData());
        errno = code;
        failWithErrno(QStringLiteral("Replacing"), path);
    }
    // The rename itself must reach the disk too.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened is not treated as a
    // failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#else
    QSaveFile file(path);
    // Without a commit QSaveFile leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw KeyStoreError(QStringLiteral("Writing %1 failed: %2").arg(path, file.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    // A missing file gives nothing, while an empty one gives an empty array, so callers can tell
    // them apart.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw KeyStoreError(QStringLiteral("Reading %1 failed: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace orvek
