// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace platform {

namespace {

QString& TestExecutablePath()
{
    static QString path;
    return path;
}

QString ExecutablePath()
{
    if (!TestExecutablePath().isEmpty()) return TestExecutablePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    // Before the application object exists (the single-instance guard may run early).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ConfigFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories must be absolute; a relative one is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/zembocalc");
}

bool FolderWritable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString FileBesideExecutable(const QString& executablePath, const QString& extension)
{
    const QFileInfo exe(executablePath);
    QString name = exe.fileName();
    // The last dot of the name starts its extension; a leading dot does not.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) name.truncate(dot);
    name += extension;
    const QString folder = exe.absolutePath();
    if (FolderWritable(folder)) return folder + u'/' + name;
    const QString config = ConfigFolder();
    if (!QFileInfo::exists(config) && QDir().mkpath(config))
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return config + u'/' + name;
}

QString SettingsFileName()
{
    return FileBesideExecutable(ExecutablePath(), QStringLiteral(".ini"));
}

QString WorkspaceFileName()
{
    return FileBesideExecutable(ExecutablePath(), QStringLiteral(".wrk"));
}

void SetExecutablePathForTesting(const QString& executablePath)
{
    TestExecutablePath() = executablePath;
}

} // namespace platform
