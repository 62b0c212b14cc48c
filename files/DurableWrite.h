// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file so that a crash or power cut leaves the old file or the new one,
// never an empty or half-written one. POSIX and the standard library only: the
// window's settings and workspace and zembocalc-eval's history all go through it.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace zembo {

// Fills the new file, open for writing as fd under the name temporary; false, with
// errno set, when it cannot.
using FillFile = std::function<bool(int fd, const std::string& temporary)>;

// Replaces the file durably: a temporary file in the same folder is filled, flushed
// to disk, renamed over the file, and the folder is flushed, so that the rename itself
// survives. A link is followed and stays a link; the old file's permissions are kept,
// a new file gets newFileMode less the umask. An existing target that is not a regular
// file is never replaced. False, with the system's reason, when any step fails; the
// old file is then unchanged and no temporary file is left.
bool replaceFileDurably(const std::string& path, const FillFile& fill, std::string* errorText = nullptr,
                        mode_t newFileMode = 0666);
bool writeFileDurably(const std::string& path, std::string_view data, std::string* errorText = nullptr);

// Why a file of this mode is neither read nor replaced: a folder says so, anything
// else that is not a regular file is "It is not a regular file."
std::string notRegularFileReason(mode_t mode);

// The steps of a durable write, in order, for tests.
enum class WriteStep { Create, Write, Sync, Rename, SyncFolder };
// Called before each step with the file the step works on; a non-zero return fails
// the step with that error number. An empty function removes the hook.
void setWriteStepHookForTesting(std::function<int(WriteStep, const std::string&)> hook);

} // namespace zembo
