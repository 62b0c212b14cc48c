// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block that running instances share: a 1028-byte file "zemboCalc" in a
// private folder of the user's graphical session, mapped shared. Offset 0 holds the id of the instance that
// registered last, offset 4 the command line of the last start that handed over.
//
// Each holder keeps a shared lock on the file; a new holder that gets the
// exclusive lock is alone (every earlier holder has ended or crashed) and zeroes
// the block, so a dead instance never makes it look alive. While alone it also
// removes the endpoint sockets "zemboCalc-<id>" that ended instances left.
//
// Beyond the block's bytes the file's lock ranges say who is alive: the byte of
// an instance's id is locked for as long as that instance runs (exclusively
// when it takes hand-overs, shared when it runs beside with one instance off),
// and one byte serialises the starts' decision whether to hand over or to
// become the instance, so that two starts never both become it.
//
// The lock lives on a descriptor of its own that is never mapped: the kernel
// may release a dead process's mappings (and the file they hold) only after
// the process has been reaped, and a lock held through them would make the
// block look alive a while after a crash.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class SharedBlock {
public:
    static constexpr std::size_t kSize = 1028;
    static constexpr std::size_t kCommandLineOffset = 4;
    static constexpr std::size_t kCommandLineMax = 1022;
    static constexpr const char* kName = "zemboCalc";

    SharedBlock() = default;
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // A graphical session as a folder name: the platform the windows open on and
    // its display, "xcb_:0" or "wayland_wayland-1" ("offscreen" without one). An
    // X display is named without its screen and without "unix"; a missing Wayland
    // display is Qt's default one. Bytes other than letters, digits and "._:-"
    // are written %XX, so different displays never share a name.
    static QString sessionName(const QString& platform, const QByteArray& display);

    // The folder for the block of `session`: "$XDG_RUNTIME_DIR/zembocalc/<session>",
    // or, when the runtime folder is unset, relative or not a private folder of
    // this user, "<cache>/zembocalc/<host>_<session>" with <cache> $XDG_CACHE_HOME
    // or ~/.cache (the host in the name, as a home may be shared between
    // machines). Missing folders are made 0700; "zembocalc" and the session
    // folder must pass openPrivateFolder's checks. Returns the path, or an empty
    // string with `error` set to the errno of the last place tried.
    static QString sessionFolder(const QString& session, int& error);

    // Opens or creates the block file in `folder` and takes the holder's lock.
    // The folder must be a real directory (no symbolic link) owned by this user
    // that nobody else can enter; the file is never followed through a link and
    // is kept at mode 0600. Returns 0 or the errno of the failing call.
    int open(const QString& folder);
    // Maps the opened block. Returns 0 or errno.
    int map();
    // Unmaps and closes; the lock goes with the descriptor.
    void close();

    bool isOpen() const { return fd_ >= 0; }
    bool isMapped() const { return view_ != nullptr; }
    // Another live process held the block when it was opened.
    bool existedAlready() const { return existed_; }
    const QString& folder() const { return folder_; }

    // Waits up to waitMs for the starts' lock. Returns 0 or errno (ETIMEDOUT).
    int lockStart(int waitMs);
    void unlockStart();

    // Marks instance `id` (this process) alive until Close. Returns 0 or errno.
    int holdInstanceLock(std::uint32_t id, bool takesHandOvers);
    enum class Instance { Gone, Beside, TakesHandOvers };
    // What another process's lock on the byte of `id` says.
    Instance instanceState(std::uint32_t id) const;
    // A live instance that takes hand-overs, found by the endpoints in the folder;
    // 0 when there is none.
    std::uint32_t findLiveInstance() const;

    std::uint32_t instanceId() const;
    void setInstanceId(std::uint32_t id);
    // At most kCommandLineMax bytes, up to the first NUL.
    std::string CommandLine() const;
    // Stores the text cut to kCommandLineMax bytes, followed by a NUL.
    void setCommandLine(std::string_view text);

private:
    int takeHolderLock(int folder);
    int openForMapping(int folder);

    int fd_ = -1;    // holds the lock
    int mapFd_ = -1; // the same file, opened apart for the mapping
    unsigned char* view_ = nullptr;
    bool existed_ = false;
    QString folder_;
};

// Opens `path` as a folder that only this user can enter: no symbolic link,
// owned by the effective user, no access for group or others. Returns the
// descriptor, or -1 with errno set (EACCES when it is not the user's own).
int openPrivateFolder(const QString& path);

} // namespace platform
