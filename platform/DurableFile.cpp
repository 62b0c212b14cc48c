// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DurableFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::function<int(WriteStep, const QString&)>& StepHook()
{
    static std::function<int(WriteStep, const QString&)> hook;
    return hook;
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

QString NotRegular(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? Reason(EISDIR) : QStringLiteral("It is not a regular file.");
}

bool Fail(QString* errorText, const QString& reason)
{
    if (errorText) *errorText = reason;
    return false;
}

// Runs one step: the test hook first, then the call; errno on failure, else 0.
template <typename Call>
int Step(WriteStep step, const QString& file, Call&& call)
{
    if (StepHook())
        if (const int injected = StepHook()(step, file)) return injected;
    return call() ? 0 : errno;
}

bool WriteAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The file a write replaces: a link's target, so that the link stays.
QString TargetOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

// A new file beside the target, created exclusively, with the usual permissions.
int CreateTemporary(const QString& target, QString& name)
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i) suffix += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
        name = target + QStringLiteral(".tmp-") + suffix;
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

FileContents ReadRegularFile(const QString& path, qint64 maxBytes)
{
    FileContents result;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Looked at before it is opened: opening a device or a FIFO can itself block or act.
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT) return result;
        result.status = FileContents::Unreadable;
        result.error = Reason(errno);
        return result;
    }
    result.status = FileContents::Unreadable;
    if (!S_ISREG(st.st_mode)) {
        result.error = NotRegular(st);
        return result;
    }
    if (st.st_size > maxBytes) {
        result.error = Reason(EFBIG);
        return result;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = Reason(errno);
        return result;
    }
    // What was opened is what counts: the name may have been replaced since.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        result.error = statted ? NotRegular(st) : Reason(errno);
        ::close(fd);
        return result;
    }
    QByteArray data;
    data.resize(qsizetype(std::min<qint64>(st.st_size, maxBytes)) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > maxBytes) break;
            data.resize(qsizetype(std::min<qint64>(qint64(filled) * 2 + 4096, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = Reason(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        filled += n;
    }
    ::close(fd);
    if (filled > maxBytes) {
        result.error = Reason(EFBIG); // it grew while being read
        return result;
    }
    data.truncate(filled);
    result.status = FileContents::Read;
    result.data = std::move(data);
    return result;
}

bool WriteFileDurably(const QString& path, const QByteArray& data, QString* errorText)
{
    const QString target = TargetOf(path);
    const QByteArray nativeTarget = QFile::encodeName(target);
    struct stat old {};
    const bool existed = ::stat(nativeTarget.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return Fail(errorText, NotRegular(old));

    QString temporary;
    int fd = -1;
    if (const int error = Step(WriteStep::Create, target, [&] { return (fd = CreateTemporary(target, temporary)) >= 0; }))
        return Fail(errorText, Reason(error));
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    const auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(nativeTemporary.constData());
        return Fail(errorText, Reason(error));
    };
    if (existed) ::fchmod(fd, old.st_mode & 07777);
    if (const int error = Step(WriteStep::Write, temporary, [&] { return WriteAll(fd, data); })) return abandon(error);
    if (const int error = Step(WriteStep::Sync, temporary, [&] { return ::fsync(fd) == 0; })) return abandon(error);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (const int error = Step(WriteStep::Rename, target,
                               [&] { return ::rename(nativeTemporary.constData(), nativeTarget.constData()) == 0; }))
        return abandon(error);

    // Without this the rename can be lost in a power cut, leaving the old file or none.
    const QString folder = QFileInfo(target).absolutePath();
    const int error = Step(WriteStep::SyncFolder, folder, [&] {
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return false;
        // Some file systems cannot flush a folder; their renames are as durable as they get.
        const bool ok = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
        const int saved = errno;
        ::close(dir);
        errno = saved;
        return ok;
    });
    if (error) return Fail(errorText, Reason(error));
    return true;
}

bool FileLock::Lock(int waitMs, QString* errorText)
{
    if (fd_ >= 0) return true;
    const QByteArray native = QFile::encodeName(path_);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return Fail(errorText, Reason(errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file as it let go: then this lock
            // guards nothing, and the next try makes the file anew.
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev) {
                fd_ = fd;
                return true;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) return Fail(errorText, Reason(error));
        if (clock.elapsed() >= waitMs)
            return Fail(errorText, QStringLiteral("The file is in use by another instance."));
        QThread::msleep(20);
    }
}

void FileLock::Unlock()
{
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

void SetWriteStepHookForTesting(std::function<int(WriteStep, const QString&)> hook)
{
    StepHook() = std::move(hook);
}

} // namespace platform
