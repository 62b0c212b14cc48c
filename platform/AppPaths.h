// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// "<executable path>.ini" and ".wrk" (extension replaced, or added) for a copy run from
// a writable folder of its own; the installed program (run from one of
// installedBinFolders()), or one whose folder cannot be written, uses the same names in
// $XDG_CONFIG_HOME/zembocalc/ (default ~/.config/zembocalc/), created when missing.
QString settingsFileName();
QString workspaceFileName();

// The file beside an executable at that path (or in the configuration folder),
// with the extension given (".ini", ".wrk").
QString fileBesideExecutable(const QString& executablePath, const QString& extension);

// The bin/ folders of the install prefix the build was configured for and of the package.
QStringList installedBinFolders();

// Tests place the program's files elsewhere; an empty path returns to the real executable.
void setExecutablePathForTesting(const QString& executablePath);
// Tests declare other folders installed; nullopt returns to the configured ones.
void setInstalledBinFoldersForTesting(std::optional<QStringList> folders);

} // namespace platform
