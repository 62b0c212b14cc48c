// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DurableWrite.h"

#include "files/SystemReason.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>

namespace zembo {

namespace {

std::function<int(WriteStep, const std::string&)>& stepHook()
{
    static std::function<int(WriteStep, const std::string&)> hook;
    return hook;
}

std::string reason(int error) { return systemReason(error); }

bool fail(std::string* errorText, std::string reason)
{
    if (errorText) *errorText = std::move(reason);
    return false;
}

// Runs one step: the test hook first, then the call; errno on failure, else 0.
template <typename Call>
int Step(WriteStep step, const std::string& file, Call&& call)
{
    if (stepHook())
        if (const int injected = stepHook()(step, file)) return injected;
    return call() ? 0 : errno;
}

bool writeAll(int fd, std::string_view data)
{
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

// The folder of a path, as the rename's folder to flush.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write replaces: a link's target, so that the link stays; for a link
// to a file not yet there, the path it names.
std::string targetOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    std::string target(std::size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || std::size_t(n) >= target.size()) return path;
    target.resize(std::size_t(n));
    return target.front() == '/' ? target : folderOf(path) + "/" + target;
}

constexpr char kTemporaryInfix[] = ".tmp-";
constexpr char kTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporaryRandom = 6;

// A new file beside the target, created exclusively and locked by its writer until
// it has been renamed over the target: a temporary file that can be locked is one
// whose writer has gone.
int createTemporary(const std::string& target, mode_t mode, std::string& name)
{
    thread_local std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kTemporaryLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + kTemporaryInfix;
        for (std::size_t i = 0; i < kTemporaryRandom; ++i) name += kTemporaryLetters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fd;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        // Another save took it for left over before this lock: it removes it.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The name of a temporary file of the target in its folder: "<name>.tmp-" and six
// of the letters createTemporary picks.
bool isTemporaryOf(const char* entry, const std::string& targetName)
{
    const std::string_view name(entry);
    const std::string prefix = targetName + kTemporaryInfix;
    if (name.size() != prefix.size() + kTemporaryRandom || name.substr(0, prefix.size()) != prefix) return false;
    return name.substr(prefix.size()).find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

// Temporary files of this target that a write killed before its rename left:
// only this user's regular files of that name that no live writer holds locked.
void removeLeftTemporaries(const std::string& target, const std::string& folder)
{
    const std::size_t slash = target.find_last_of('/');
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, targetName)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Without this the rename can be lost in a power cut, leaving the old file or none.
bool syncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    // Some file systems cannot flush a folder; their renames are as durable as they get.
    const bool ok = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int saved = errno;
    ::close(dir);
    errno = saved;
    return ok;
}

} // namespace

std::string notRegularFileReason(mode_t mode) { return S_ISDIR(mode) ? reason(EISDIR) : "It is not a regular file."; }

bool replaceFileDurably(const std::string& path, const FillFile& fill, std::string* errorText, mode_t newFileMode)
{
    const std::string target = targetOf(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return fail(errorText, notRegularFileReason(old.st_mode));

    const std::string folder = folderOf(target);
    removeLeftTemporaries(target, folder);

    std::string temporary;
    int fd = -1;
    int lockFd = -1; // keeps the temporary file locked from its close to its rename
    if (const int error = Step(WriteStep::Create, target,
                               [&] { return (fd = createTemporary(target, newFileMode, temporary)) >= 0; }))
        return fail(errorText, reason(error));
    const auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        if (fd >= 0) ::close(fd);
        if (lockFd >= 0) ::close(lockFd);
        return fail(errorText, reason(error));
    };
    if (existed) ::fchmod(fd, old.st_mode & 07777);
    if (const int error = Step(WriteStep::Write, temporary, [&] { return fill(fd, temporary); })) return abandon(error);
    if (const int error = Step(WriteStep::Sync, temporary, [&] { return ::fsync(fd) == 0; })) return abandon(error);
    lockFd = ::dup(fd);
    if (lockFd < 0) return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (const int error =
            Step(WriteStep::Rename, target, [&] { return ::rename(temporary.c_str(), target.c_str()) == 0; }))
        return abandon(error);
    ::close(lockFd);
    lockFd = -1;
    if (const int error = Step(WriteStep::SyncFolder, folder, [&] { return syncFolder(folder); }))
        return fail(errorText, reason(error));
    return true;
}

bool writeFileDurably(const std::string& path, std::string_view data, std::string* errorText)
{
    return replaceFileDurably(
        path, [data](int fd, const std::string&) { return writeAll(fd, data); }, errorText);
}

void setWriteStepHookForTesting(std::function<int(WriteStep, const std::string&)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace zembo
