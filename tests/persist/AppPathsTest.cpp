// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

// Checks where the settings and workspace files are placed: beside the executable, or in the
// user's configuration folder when that place cannot be used.
TEST(AppPaths, BesideTheExecutable)
{
    QTemporaryDir dir;
    // Only the last suffix is replaced, and a leading dot does not start one.
    const std::pair<const char*, const char*> cases[] = {
        {"zembocalc", "zembocalc.ini"},
        {"zembocalc.bin", "zembocalc.ini"},
        {"my.zembo.calc", "my.zembo.ini"},
        {".zembocalc", ".zembocalc.ini"},
    };
    for (const auto& [exe, ini] : cases)
        EXPECT_EQ(FileBesideExecutable(dir.filePath(exe), ".ini"), dir.filePath(ini)) << exe;
}

TEST(AppPaths, UnwritableFolderFallsBackToTheConfigFolder)
{
    QTemporaryDir config;
    // The variable belongs to the whole test process, so it is put back at the end.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString path = FileBesideExecutable("/no/such/folder/zembocalc", ".wrk");
    EXPECT_EQ(path, config.filePath("zembocalc/zembocalc.wrk"));
    // The lookup also creates the program's subfolder, so the caller can write there at once.
    EXPECT_TRUE(QFileInfo(config.filePath("zembocalc")).isDir());
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(AppPaths, TestOverride)
{
    QTemporaryDir dir;
    SetExecutablePathForTesting(dir.filePath("zembocalc"));
    EXPECT_EQ(SettingsFileName(), dir.filePath("zembocalc.ini"));
    EXPECT_EQ(WorkspaceFileName(), dir.filePath("zembocalc.wrk"));
    SetExecutablePathForTesting(QString());
}
