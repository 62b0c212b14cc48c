// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace platform {

// "<executable path>.ini" and ".wrk" (extension replaced, or added); when the
// executable's folder cannot be written, the same names in $XDG_CONFIG_HOME/zembocalc/
// (default ~/.config/zembocalc/), which is created when missing.
QString SettingsFileName();
QString WorkspaceFileName();

// The file beside an executable at that path (or in the configuration folder),
// with the extension given (".ini", ".wrk").
QString FileBesideExecutable(const QString& executablePath, const QString& extension);

// Tests place the program's files elsewhere; an empty path returns to the real executable.
void SetExecutablePathForTesting(const QString& executablePath);

} // namespace platform
