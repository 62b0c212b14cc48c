// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppPaths.h"

#include "zemboInstallDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace platform {

namespace {

QString& testExecutablePath()
{
    static QString path;
    return path;
}

std::optional<QStringList>& testInstalledFolders()
{
    static std::optional<QStringList> folders;
    return folders;
}

QString executablePath()
{
    if (!testExecutablePath().isEmpty()) return testExecutablePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    // Before the application object exists (the single-instance guard may run early).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories must be absolute; a relative one is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/zembocalc");
}

bool folderWritable(const QString& folder) { return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0; }

// Links resolved, so that /bin/zembocalc on a merged /usr is the one in /usr/bin.
QString resolvedFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

bool isInstalledFolder(const QString& folder)
{
    const QString resolved = resolvedFolder(folder);
    const QStringList installed = installedBinFolders();
    return std::any_of(installed.begin(), installed.end(),
                       [&](const QString& candidate) { return resolvedFolder(candidate) == resolved; });
}

} // namespace

QString fileBesideExecutable(const QString& executablePath, const QString& extension)
{
    const QFileInfo exe(executablePath);
    QString name = exe.fileName();
    // The last dot of the name starts its extension; a leading dot does not.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) name.truncate(dot);
    name += extension;
    const QString folder = exe.absolutePath();
    // The portable form: a copy run from a folder of its own. The installed program
    // never writes beside itself, not even as root, where the package would not own the files.
    if (!isInstalledFolder(folder) && folderWritable(folder)) return folder + u'/' + name;
    const QString config = configFolder();
    if (!QFileInfo::exists(config) && QDir().mkpath(config))
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return config + u'/' + name;
}

QStringList installedBinFolders()
{
    if (testInstalledFolders()) return *testInstalledFolders();
    QStringList folders;
    for (const char* folder : kInstalledBinFolders) folders << QString::fromUtf8(folder);
    return folders;
}

QString settingsFileName() { return fileBesideExecutable(executablePath(), QStringLiteral(".ini")); }

QString workspaceFileName() { return fileBesideExecutable(executablePath(), QStringLiteral(".wrk")); }

void setExecutablePathForTesting(const QString& executablePath) { testExecutablePath() = executablePath; }

void setInstalledBinFoldersForTesting(std::optional<QStringList> folders)
{
    testInstalledFolders() = std::move(folders);
}

} // namespace platform
