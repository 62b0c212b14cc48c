// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DurableWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

namespace zembo {

namespace {

// One hook for the whole process, kept behind a function so that it is constructed on first use.
// Access takes no lock, so set it while no write is running.
std::function<int(WriteStep, const std::string&)>& StepHook()
{
    static std::function<int(WriteStep, const std::string&)> hook;
    return hook;
}

std::string Reason(int error) { return std::generic_category().message(error); }

// The result is false in every case, so a caller can report and return in one statement; errorText
// may be null.
bool Fail(std::string* errorText, std::string reason)
{
    if (errorText) *errorText = std::move(reason);
    return false;
}

// Runs one step: the test hook first, then the call; errno on failure, else 0.
template <typename Call>
int Step(WriteStep step, const std::string& file, Call&& call)
{
    // An injected error returns before the call runs, so the step's real work is not done.
    if (StepHook())
        if (const int injected = StepHook()(step, file)) return injected;
    // A call that returns false must leave errno non-zero, because 0 from here means success.
    return call() ? 0 : errno;
}

bool WriteAll(int fd, std::string_view data)
{
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; without a value here Step could report success.
            if (n == 0) errno = EIO;
            return false;
        }
        // A write may take part of the data: if 4096 of 10000 bytes went out, the next round
        // starts at byte 4096 with 5904 left.
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

// The folder of a path, as the rename's folder to flush.
std::string FolderOf(const std::string& path)
{
    // "/a/b.txt" gives "/a", "/b.txt" gives "/", and "b.txt" gives ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write replaces: a link's target, so that the link stays; for a link
// to a file not yet there, the path it names.
std::string TargetOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    // Some file systems report size 0 for a link, hence 4096. The extra byte tells a complete name
    // from a cut one: a completely filled buffer counts as cut.
    std::string target(std::size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || std::size_t(n) >= target.size()) return path;
    target.resize(std::size_t(n));
    // A relative link counts from the link's own folder: "/a/link" to "b.txt" gives "/a/b.txt".
    return target.front() == '/' ? target : FolderOf(path) + "/" + target;
}

// A new file beside the target, created exclusively.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name)
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp-";
        for (int i = 0; i < 6; ++i) name += digits[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // O_EXCL makes open fail on a taken name, and that failure alone earns another random
        // name.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Without this the rename can be lost in a power cut, leaving the old file or none.
bool SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    // Some file systems cannot flush a folder; their renames are as durable as they get.
    const bool ok = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
    // close may change errno, which Step reads after this returns.
    const int saved = errno;
    ::close(dir);
    errno = saved;
    return ok;
}

} // namespace

std::string NotRegularFileReason(mode_t mode) { return S_ISDIR(mode) ? Reason(EISDIR) : "It is not a regular file."; }

bool ReplaceFileDurably(const std::string& path, const FillFile& fill, std::string* errorText, mode_t newFileMode)
{
    const std::string target = TargetOf(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return Fail(errorText, NotRegularFileReason(old.st_mode));

    std::string temporary;
    int fd = -1;
    // On failure here no temporary file exists, so there is nothing for abandon to remove.
    if (const int error = Step(WriteStep::Create, target,
                               [&] { return (fd = CreateTemporary(target, newFileMode, temporary)) >= 0; }))
        return Fail(errorText, Reason(error));
    // The error comes in by value because close and unlink may overwrite errno.
    const auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(errorText, Reason(error));
    };
    // The umask trims the mode given to open but not this one; the mask drops the file type bits.
    if (existed) ::fchmod(fd, old.st_mode & 07777);
    if (const int error = Step(WriteStep::Write, temporary, [&] { return fill(fd, temporary); })) return abandon(error);
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (const int error = Step(WriteStep::Sync, temporary, [&] { return ::fsync(fd) == 0; })) return abandon(error);
    const int closed = ::close(fd);
    // Cleared even when close failed, so that abandon does not close a descriptor number that may
    // already be reused.
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (const int error =
            Step(WriteStep::Rename, target, [&] { return ::rename(temporary.c_str(), target.c_str()) == 0; }))
        return abandon(error);
    const std::string folder = FolderOf(target);
    // The rename has used up the temporary name, so this failure is reported without abandon.
    if (const int error = Step(WriteStep::SyncFolder, folder, [&] { return SyncFolder(folder); }))
        return Fail(errorText, Reason(error));
    return true;
}

bool WriteFileDurably(const std::string& path, std::string_view data, std::string* errorText)
{
    // The lambda holds a view, not a copy; that suffices because fill runs before
    // ReplaceFileDurably returns.
    return ReplaceFileDurably(
        path, [data](int fd, const std::string&) { return WriteAll(fd, data); }, errorText);
}

void SetWriteStepHookForTesting(std::function<int(WriteStep, const std::string&)> hook)
{
    StepHook() = std::move(hook);
}

} // namespace zembo
