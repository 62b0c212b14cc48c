// SPDX-License-Identifier: GPL-3.0-or-later
// The core's durable replacement as zembocalc-eval's history uses it: the new file
// is filled by its name, private to the user. The steps, links, permissions and
// failures of every write are tested through the window's wrapper (tests/platform).
#include "files/DurableWrite.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DurableWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zembo-durable-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/history";
    }
    void TearDown() override
    {
        for (const std::string& name : Entries()) ::unlink((dir + "/" + name).c_str());
        ::rmdir(dir.c_str());
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }
    std::string Contents() const
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dir;
    std::string file;
};

// Writes through a stream of its own, as the line editor's history writer does.
bool FillByName(int, const std::string& temporary)
{
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return false;
    std::fputs("7*6\n", f);
    return std::fclose(f) == 0;
}

TEST_F(DurableWrite, FilledByNameAndPrivateWhenNew)
{
    const mode_t mask = ::umask(022);
    std::string reason;
    const bool written = zembo::replaceFileDurably(file, FillByName, &reason, 0600);
    ::umask(mask);
    ASSERT_TRUE(written) << reason;
    EXPECT_EQ(Contents(), "7*6\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"history"});
}

TEST_F(DurableWrite, AFillThatFailsKeepsTheOldFile)
{
    ASSERT_TRUE(zembo::writeFileDurably(file, "old\n"));
    std::string reason;
    const auto full = [](int, const std::string&) {
        errno = ENOSPC;
        return false;
    };
    EXPECT_FALSE(zembo::replaceFileDurably(file, full, &reason, 0600));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(Contents(), "old\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"history"}) << "no temporary file is left";
}

} // namespace
