// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppPaths.h"

#include "zemboInstallDirs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

// Checks where the program's settings and workspace files go: beside the executable and named
// after it, or in a zembocalc folder under XDG_CONFIG_HOME when the executable's folder cannot be
// written or counts as an install folder. Expected paths are built from temporary folders. The
// tests change state that belongs to the whole process, namely the environment variable and the
// testing overrides, and set it again at the end, so code added here must do so too.
TEST(AppPaths, BesideTheExecutable)
{
    QTemporaryDir dir;
    // Just the last suffix is exchanged: my.zembo.calc loses .calc and gives my.zembo.ini. A
    // leading dot starts no suffix, so .zembocalc keeps its whole name.
    const std::pair<const char*, const char*> cases[] = {
        {"zembocalc", "zembocalc.ini"},
        {"zembocalc.bin", "zembocalc.ini"},
        {"my.zembo.calc", "my.zembo.ini"},
        {".zembocalc", ".zembocalc.ini"},
    };
    for (const auto& [exe, ini] : cases)
        EXPECT_EQ(fileBesideExecutable(dir.filePath(exe), ".ini"), dir.filePath(ini)) << exe;
}

TEST(AppPaths, UnwritableFolderFallsBackToTheConfigFolder)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The folder does not exist, so the fallback is taken even for root, who passes permission
    // checks.
    const QString path = fileBesideExecutable("/no/such/folder/zembocalc", ".wrk");
    EXPECT_EQ(path, config.filePath("zembocalc/zembocalc.wrk"));
    // The call has to make the subfolder itself, since the temporary config folder starts out
    // empty.
    EXPECT_TRUE(QFileInfo(config.filePath("zembocalc")).isDir());
    qputenv("XDG_CONFIG_HOME", saved);
}

// Root can write every folder: where the files go must not depend on that alone.
TEST(AppPaths, InstalledProgramUsesTheConfigFolder)
{
    QTemporaryDir config, tree;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ASSERT_TRUE(QDir(tree.path()).mkpath("prefix/bin"));
    ASSERT_TRUE(QDir(tree.path()).mkpath("portable"));
    ASSERT_TRUE(QFile::link(tree.filePath("prefix/bin"), tree.filePath("bin-link")));
    const QString inConfig = config.filePath("zembocalc/zembocalc.ini");
    struct Case {
        const char* name;
        QString executable;
        QString expected;
    };
    const Case cases[] = {
        {"installed, writable", tree.filePath("prefix/bin/zembocalc"), inConfig},
        {"installed, reached through a link", tree.filePath("bin-link/zembocalc"), inConfig},
        {"installed, named through a dot", tree.filePath("prefix/bin/./zembocalc"), inConfig},
        {"a copy elsewhere", tree.filePath("portable/zembocalc"), tree.filePath("portable/zembocalc.ini")},
    };
    // The folder is given with a trailing slash, and the cases reach it directly, through bin-link
    // and through a dot, so a plain comparison of the strings would miss it.
    setInstalledBinFoldersForTesting(QStringList{tree.filePath("prefix/bin/")});
    for (const auto& c : cases)
        EXPECT_EQ(fileBesideExecutable(c.executable, ".ini").toStdString(), c.expected.toStdString()) << c.name;
    setInstalledBinFoldersForTesting(std::nullopt);

    // The folders this build installs into, writable or not (as root they are).
    for (const char* folder : kInstalledBinFolders)
        EXPECT_EQ(fileBesideExecutable(QString(folder) + "/zembocalc", ".ini").toStdString(), inConfig.toStdString())
            << folder;
    EXPECT_TRUE(installedBinFolders().contains("/usr/bin"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(AppPaths, TestOverride)
{
    QTemporaryDir dir;
    // Both names come from this one path; without the override they would depend on where the test
    // program lies.
    setExecutablePathForTesting(dir.filePath("zembocalc"));
    EXPECT_EQ(settingsFileName(), dir.filePath("zembocalc.ini"));
    EXPECT_EQ(workspaceFileName(), dir.filePath("zembocalc.wrk"));
    setExecutablePathForTesting(QString());
}
