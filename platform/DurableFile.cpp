// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DurableFile.h"

#include "files/SystemReason.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(zembo::systemReason(error)); }

QString notRegular(const struct stat& st) { return QString::fromLocal8Bit(zembo::notRegularFileReason(st.st_mode)); }

// Always false, so a caller can set the reason and return in one statement; a null errorText just
// drops the text.
bool fail(QString* errorText, const QString& reason)
{
    if (errorText) *errorText = reason;
    return false;
}

} // namespace

FileContents readRegularFile(const QString& path, qint64 maxBytes)
{
    FileContents result;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Looked at before it is opened: opening a device or a FIFO can itself block or act.
    if (::stat(native.constData(), &st) != 0) {
        // Only ENOENT counts as Missing, the status a fresh result starts with; a name that exists
        // but cannot be examined is Unreadable.
        if (errno == ENOENT) return result;
        result.status = FileContents::Unreadable;
        result.error = reason(errno);
        return result;
    }
    // Set ahead of the checks, so that every early return below reports failure; only the end of a
    // complete read changes it.
    result.status = FileContents::Unreadable;
    if (!S_ISREG(st.st_mode)) {
        result.error = notRegular(st);
        return result;
    }
    if (st.st_size > maxBytes) {
        result.error = reason(EFBIG);
        return result;
    }
    // O_NONBLOCK keeps the open from hanging if a FIFO took the name after the stat; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = reason(errno);
        return result;
    }
    // What was opened is what counts: the name may have been replaced since.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // The reason is taken before close, which may overwrite errno.
        result.error = statted ? notRegular(st) : reason(errno);
        ::close(fd);
        return result;
    }
    QByteArray data;
    // One byte more than the size: a 100-byte file gets 101, so the read that meets the end of the
    // file still has room and the buffer need not grow.
    data.resize(qsizetype(std::min<qint64>(st.st_size, maxBytes)) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > maxBytes) break;
            // Growth for a file that got longer, capped one byte past the limit so that an excess
            // shows. With maxBytes 10000, 101 bytes become 4298, then 10001; filling those ends
            // the loop as too large.
            data.resize(qsizetype(std::min<qint64>(qint64(filled) * 2 + 4096, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = reason(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        filled += n;
    }
    ::close(fd);
    if (filled > maxBytes) {
        result.error = reason(EFBIG); // it grew while being read
        return result;
    }
    data.truncate(filled);
    result.status = FileContents::Read;
    result.data = std::move(data);
    return result;
}

bool writeFileDurably(const QString& path, const QByteArray& data, QString* errorText)
{
    std::string reason;
    if (zembo::writeFileDurably(QFile::encodeName(path).toStdString(),
                                std::string_view(data.constData(), std::size_t(data.size())), &reason))
        return true;
    return fail(errorText, QString::fromLocal8Bit(reason));
}

bool FileLock::lock(int waitMs, QString* errorText)
{
    // Holds are not counted: after repeated calls a single unlock() releases the lock.
    if (fd_ >= 0) return true;
    const QByteArray native = QFile::encodeName(path_);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Opened anew on each try, since the file a former try opened may no longer be the one at
        // this name. O_NOFOLLOW makes a symbolic link there an error.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return fail(errorText, reason(errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file as it let go: then this lock
            // guards nothing, and the next try makes the file anew.
            struct stat held {
            }, named{};
            if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 && held.st_ino == named.st_ino
                && held.st_dev == named.st_dev) {
                fd_ = fd;
                return true;
            }
            ::close(fd);
            // Holders that keep coming and going get the same bound as one that stays.
            if (clock.elapsed() >= waitMs)
                return fail(errorText, QStringLiteral("The file is in use by another instance."));
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) return fail(errorText, reason(error));
        // Checked after a failed try, so a waitMs of 0 still tries once.
        if (clock.elapsed() >= waitMs)
            return fail(errorText, QStringLiteral("The file is in use by another instance."));
        QThread::msleep(20);
    }
}

// The name is removed while the lock is still held. Closing first would let another process lock
// the file and then lose its name, after which a third could lock a new file at the same time.
void FileLock::unlock()
{
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

void setWriteStepHookForTesting(std::function<int(WriteStep, const QString&)> hook)
{
    // An empty function is passed on as empty; wrapped in the lambda below it would look like a
    // set hook and throw when called.
    if (!hook) {
        zembo::setWriteStepHookForTesting({});
        return;
    }
    zembo::setWriteStepHookForTesting([hook = std::move(hook)](WriteStep step, const std::string& file) {
        return hook(step, QFile::decodeName(file.c_str()));
    });
}

} // namespace platform
