// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SharedBlock.h"

#include "base/CharClass.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Lock ranges of the file: the holders' lock covers the block's bytes only.
constexpr off_t kStartLockByte = 4096;
constexpr off_t kInstanceLockBase = 8192;

// Open-file-description locks: they belong to the descriptor, not the process,
// so closing an unrelated descriptor of the file never drops them.
int setRangeLock(int fd, short type, off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &lock);
}

int setLock(int fd, short type) { return setRangeLock(fd, type, 0, SharedBlock::kSize); }

// The id in an endpoint's name "zemboCalc-<digits>", or 0.
std::uint32_t endpointId(const char* name)
{
    const std::size_t prefix = std::strlen(SharedBlock::kName);
    if (std::strncmp(name, SharedBlock::kName, prefix) != 0 || name[prefix] != '-') return 0;
    const char* digits = name + prefix + 1;
    if (*digits == 0 || std::strlen(digits) > 10 || std::strspn(digits, "0123456789") != std::strlen(digits)) return 0;
    const unsigned long long id = std::strtoull(digits, nullptr, 10);
    return id <= 0xFFFFFFFFull ? static_cast<std::uint32_t>(id) : 0;
}

bool isBusy(int error) { return error == EAGAIN || error == EACCES; }

int closeKeepingErrno(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The open folder fd when this user owns it and no one else may enter it; else
// -1 with errno set (EACCES for a folder of another or open to others), fd closed.
int onlyIfPrivate(int fd)
{
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0) return closeKeepingErrno(fd);
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Calls visit(name, id) for each socket "zemboCalc-<digits>" in the folder until it returns false.
template <class Visit>
void forEachEndpoint(int folder, Visit&& visit)
{
    const int copy = ::dup(folder);
    DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
    if (!dir) {
        if (copy >= 0) ::close(copy);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        const std::uint32_t id = endpointId(name);
        if (id == 0) continue;
        struct stat st {};
        if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode) && !visit(name, id)) break;
    }
    closedir(dir);
}

// Endpoints of ended instances.
void removeLeftEndpoints(int folder)
{
    forEachEndpoint(folder, [folder](const char* name, std::uint32_t) {
        unlinkat(folder, name, 0);
        return true;
    });
}

} // namespace

int openPrivateFolder(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    return onlyIfPrivate(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

namespace {

// Bytes that are not plain in a file name as %XX; "_" is kept, as it joins parts.
QString folderNamePart(const QByteArray& text)
{
    QString result;
    for (const char c : text) {
        if (zembo::isLetterOrDigit(c) || c == '.' || c == ':' || c == '-' || c == '_') result += QLatin1Char(c);
        else result += QStringLiteral("%%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

} // namespace

QString SharedBlock::sessionName(const QString& platform, const QByteArray& display)
{
    QByteArray name = display;
    if (platform == QLatin1String("xcb")) {
        // "host:display.screen": the screens of one display are one session.
        const qsizetype colon = name.lastIndexOf(':');
        const qsizetype dot = name.indexOf('.', colon + 1);
        if (colon >= 0 && dot > colon) name.truncate(dot);
        if (name.startsWith("unix:")) name.remove(0, 4);
    } else if (platform == QLatin1String("wayland") && name.isEmpty()) {
        name = "wayland-0";
    }
    // Platform names have no "_": what follows the first one is the display.
    QByteArray text = platform.toLatin1();
    if (!name.isEmpty()) text += '_' + name;
    return folderNamePart(text);
}

namespace {

// `name` in `parent` as a folder only this user can enter, made 0700 when missing.
int openPrivateChild(int parent, const QString& name)
{
    const QByteArray bytes = name.toLocal8Bit();
    if (mkdirat(parent, bytes.constData(), 0700) != 0 && errno != EEXIST) return -1;
    return onlyIfPrivate(::openat(parent, bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Sets up "<base>/zembocalc/<session>" below the open folder `base`, which it closes.
// Returns 0 or errno.
int setUpBelow(int base, const QString& session)
{
    if (base < 0) return errno;
    const int app = openPrivateChild(base, QStringLiteral("zembocalc"));
    int error = app < 0 ? errno : 0;
    ::close(base);
    if (error != 0) return error;
    const int folder = openPrivateChild(app, session);
    error = folder < 0 ? errno : 0;
    ::close(app);
    if (folder >= 0) ::close(folder);
    return error;
}

QString hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return QStringLiteral("localhost");
    return folderNamePart(QByteArray(name));
}

QString cacheHome()
{
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (cache.startsWith('/')) return QString::fromLocal8Bit(cache);
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/')) {
        const passwd* user = getpwuid(geteuid());
        home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
    }
    return home.startsWith('/') ? QString::fromLocal8Bit(home) + QStringLiteral("/.cache") : QString();
}

} // namespace

QString SharedBlock::sessionFolder(const QString& session, int& error)
{
    error = ENOENT;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        const QString base = QString::fromLocal8Bit(runtime);
        error = setUpBelow(openPrivateFolder(base), session);
        if (error == 0) return base + QStringLiteral("/zembocalc/") + session;
    }
    // The cache folder itself may be shared or a link (to a larger disk, say);
    // only what we make inside it must be ours alone.
    const QString cache = cacheHome();
    if (cache.isEmpty()) return {};
    const QByteArray cachePath = cache.toLocal8Bit();
    ::mkdir(cachePath.constData(), 0700);
    const QString name = hostName() + QLatin1Char('_') + session;
    error = setUpBelow(::open(cachePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), name);
    if (error == 0) return cache + QStringLiteral("/zembocalc/") + name;
    return {};
}

SharedBlock::~SharedBlock() { close(); }

int SharedBlock::open(const QString& folder)
{
    close();
    const int dir = openPrivateFolder(folder);
    if (dir < 0) return errno;
    fd_ = ::openat(dir, kName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = fd_ < 0 ? errno : 0;
    if (error == 0) {
        struct stat st {};
        if (fstat(fd_, &st) != 0) error = errno;
        else if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) error = EACCES;
        else if ((st.st_mode & 07777) != 0600 && fchmod(fd_, 0600) != 0) error = errno;
    }
    if (error == 0) error = takeHolderLock(dir);
    if (error == 0) error = openForMapping(dir);
    ::close(dir);
    if (error != 0) {
        close();
        return error;
    }
    folder_ = folder;
    return 0;
}

int SharedBlock::takeHolderLock(int folder)
{
    existed_ = false;
    if (setLock(fd_, F_WRLCK) != 0) {
        if (!isBusy(errno)) return errno;
        // Someone holds it. Wait for a new holder that is still zeroing it to
        // step down to the shared lock; bounded, so a stuck peer cannot hang us.
        int tries = 0;
        while (setLock(fd_, F_RDLCK) != 0) {
            if (!isBusy(errno) || ++tries == 200) return errno;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The others may have ended meanwhile: then this holder is alone after all.
        existed_ = setLock(fd_, F_WRLCK) != 0;
        if (existed_) {
            if (!isBusy(errno)) return errno;
            // A short file would fault on access; growing it only adds zeros.
            struct stat st {};
            if (fstat(fd_, &st) != 0) return errno;
            if (st.st_size < static_cast<off_t>(kSize) && ftruncate(fd_, kSize) != 0) return errno;
            return 0;
        }
    }
    // Alone: a fresh, zeroed block of exactly kSize bytes. Nobody else can get
    // past the lock meanwhile, so no live endpoint is among those removed.
    if (ftruncate(fd_, 0) != 0 || ftruncate(fd_, kSize) != 0) return errno;
    removeLeftEndpoints(folder);
    if (setLock(fd_, F_RDLCK) != 0) return errno;
    return 0;
}

int SharedBlock::openForMapping(int folder)
{
    mapFd_ = ::openat(folder, kName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (mapFd_ < 0) return errno;
    struct stat locked {};
    struct stat mapped {};
    if (fstat(fd_, &locked) != 0 || fstat(mapFd_, &mapped) != 0) return errno;
    // Replaced since it was locked: it is not the block the lock stands for.
    if (locked.st_dev != mapped.st_dev || locked.st_ino != mapped.st_ino) return ESTALE;
    return 0;
}

int SharedBlock::map()
{
    if (fd_ < 0) return EBADF;
    if (view_) return 0;
    if (mapFd_ < 0) return EBADF;
    void* view = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, mapFd_, 0);
    if (view == MAP_FAILED) return errno;
    view_ = static_cast<unsigned char*>(view);
    // The mapping keeps its own file; the descriptor is no longer needed.
    ::close(mapFd_);
    mapFd_ = -1;
    return 0;
}

void SharedBlock::close()
{
    if (view_) {
        munmap(view_, kSize);
        view_ = nullptr;
    }
    if (mapFd_ >= 0) {
        ::close(mapFd_);
        mapFd_ = -1;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    existed_ = false;
    folder_.clear();
}

int SharedBlock::lockStart(int waitMs)
{
    if (fd_ < 0) return EBADF;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (setRangeLock(fd_, F_WRLCK, kStartLockByte, 1) != 0) {
        if (!isBusy(errno)) return errno;
        if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

void SharedBlock::unlockStart()
{
    if (fd_ >= 0) setRangeLock(fd_, F_UNLCK, kStartLockByte, 1);
}

int SharedBlock::holdInstanceLock(std::uint32_t id, bool takesHandOvers)
{
    if (fd_ < 0) return EBADF;
    if (setRangeLock(fd_, takesHandOvers ? F_WRLCK : F_RDLCK, kInstanceLockBase + off_t(id), 1) != 0) return errno;
    return 0;
}

SharedBlock::Instance SharedBlock::instanceState(std::uint32_t id) const
{
    if (fd_ < 0 || id == 0) return Instance::Gone;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kInstanceLockBase + off_t(id);
    lock.l_len = 1;
    if (fcntl(fd_, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return Instance::Gone;
    return lock.l_type == F_WRLCK ? Instance::TakesHandOvers : Instance::Beside;
}

std::uint32_t SharedBlock::findLiveInstance() const
{
    const int dir = folder_.isEmpty() ? -1 : openPrivateFolder(folder_);
    if (dir < 0) return 0;
    std::uint32_t found = 0;
    forEachEndpoint(dir, [&](const char*, std::uint32_t id) {
        if (instanceState(id) == Instance::TakesHandOvers) found = id;
        return found == 0;
    });
    ::close(dir);
    return found;
}

std::uint32_t SharedBlock::instanceId() const
{
    if (!view_) return 0;
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(view_)).load();
}

void SharedBlock::setInstanceId(std::uint32_t id)
{
    if (view_) std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(view_)).store(id);
}

std::string SharedBlock::CommandLine() const
{
    if (!view_) return {};
    // Another process may write meanwhile: copy once, then look for the NUL.
    char text[kCommandLineMax];
    std::memcpy(text, view_ + kCommandLineOffset, sizeof text);
    const void* end = std::memchr(text, 0, sizeof text);
    return std::string(text, end ? static_cast<const char*>(end) - text : sizeof text);
}

void SharedBlock::setCommandLine(std::string_view text)
{
    if (!view_) return;
    const std::size_t length = std::min(text.size(), kCommandLineMax);
    std::memcpy(view_ + kCommandLineOffset, text.data(), length);
    view_[kCommandLineOffset + length] = 0;
}

} // namespace platform
