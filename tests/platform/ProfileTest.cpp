// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Profile.h"

#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// The document's rules on file contents in memory.
QString ValueIn(const QByteArray& contents, const QString& section, const QString& key, bool* found = nullptr)
{
    // An absent key and an empty value both give an empty string; found tells them apart.
    return ProfileDocument(contents).value(section, key, found);
}
QByteArray Written(const QByteArray& contents, const QString& section, const QString& key, const QString& value)
{
    // Parses the bytes afresh on each call, so nothing is remembered between two changes. The
    // comparison of many changes below relies on this.
    ProfileDocument document(contents);
    document.write(section, key, value);
    return document.bytes();
}
QByteArray Deleted(const QByteArray& contents, const QString& section, const QString& key)
{
    ProfileDocument document(contents);
    document.remove(section, key);
    return document.bytes();
}
// One change written to the file at once.
bool WriteOne(const QString& file, const QString& section, const QString& key, const QString& value,
              QString* reason = nullptr)
{
    // A failure gives false, and the system's reason goes to the caller if a string for it was
    // passed.
    return updateProfile(file, {{ProfileChange::Write, section, key, value}}, reason);
}

// One lookup with its expected result. The file is a QByteArray built with a length where needed,
// since a NUL byte would end a plain string: the last case is 14 bytes long with the NUL as its
// ninth.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    bool found;
    const char* value;
};

// The encoding is judged line by line: C3 A9 is valid UTF-8 and reads as é, while a lone E9 is not
// and is taken as Latin-1, giving é too. A byte order mark is skipped at the very start; further
// on it is part of its line, so the header behind it is not recognised and its keys stay in the
// section before.
TEST(ProfileRead, OddButLegalFiles)
{
    // Blanks around a value go first, then one pair of equal quotes around the whole of it, so
    // blanks inside the quotes survive. The font line starts with a quote but ends in a bracket
    // and is left alone. The first match counts for sections too: k in the second [pad] is not
    // found, because the search ends with the first.
    const ReadCase cases[] = {
        {"case-insensitive", "[PAD]\nColor=FF00FF\n", "pad", "COLOR", true, "FF00FF"},
        {"blanks trimmed", "  [  pad  ]  \n \t color  =   FF00FF \t \n", "pad", "color", true, "FF00FF"},
        {"quotes removed", "[pad]\nfont=\"  Verdana  \"\n", "pad", "font", true, "  Verdana  "},
        {"font text keeps quotes", "[pad]\nfont=\"Verdana\", 10, [Bold], [clWhite]\n", "pad", "font", true,
         "\"Verdana\", 10, [Bold], [clWhite]"},
        {"one quote kept", "[pad]\nk=\"abc\n", "pad", "k", true, "\"abc"},
        {"empty quotes", "[pad]\nk=\"\"\n", "pad", "k", true, ""},
        {"single quotes removed", "[pad]\ncolor='FFFFFF'\n", "pad", "color", true, "FFFFFF"},
        {"empty single quotes", "[pad]\nk=''\n", "pad", "k", true, ""},
        {"one single quote kept", "[pad]\nk='abc\n", "pad", "k", true, "'abc"},
        {"quotes that do not pair kept", "[pad]\nk=\"abc'\n", "pad", "k", true, "\"abc'"},
        {"empty value", "[pad]\nk=\n", "pad", "k", true, ""},
        {"equals in value", "[pad]\nk=a=b\n", "pad", "k", true, "a=b"},
        {"first duplicate key", "[pad]\nk=1\nK=2\n", "pad", "k", true, "1"},
        {"first duplicate section", "[pad]\na=1\n[other]\nk=3\n[pad]\nk=2\n", "pad", "k", false, ""},
        {"semicolon comment", "[pad]\n;k=1\nk=2\n", "pad", "k", true, "2"},
        {"hash comment", "[pad]\n  # k=1\n", "pad", "k", false, ""},
        {"CRLF", "[pad]\r\nk=1\r\nj=2\r\n", "pad", "j", true, "2"},
        {"mixed endings", "[pad]\r\nk=1\nj=2\r\n", "pad", "k", true, "1"},
        {"BOM skipped", "\xEF\xBB\xBF[pad]\nk=1\n", "pad", "k", true, "1"},
        {"no final line end", "[pad]\nk=1", "pad", "k", true, "1"},
        {"key before any section", "k=1\n[pad]\n", "pad", "k", false, ""},
        {"other section", "[pad]\nk=1\n[vars]\n", "vars", "k", false, ""},
        {"line without equals", "[pad]\nk\nk=5\n", "pad", "k", true, "5"},
        {"unclosed header is no section", "[pad\nk=1\n", "pad", "k", false, ""},
        {"text after header", "[pad] ; note\nk=1\n", "pad", "k", true, "1"},
        {"UTF-8 value", "[pad]\nfont=\"Caf\xC3\xA9\"\n", "pad", "font", true, "Caf\u00e9"},
        {"Latin-1 file", "[pad]\nfont=Caf\xE9\n", "pad", "font", true, "Caf\u00e9"},
        {"Latin-1 line in a UTF-8 file", "[pad]\na=\xC3\xA9\nfont=Caf\xE9\n", "pad", "font", true, "Caf\u00e9"},
        {"mark inside the file is no blank", "[x]\n\xEF\xBB\xBF[pad]\nk=1\n", "pad", "k", false, ""},
        {"empty file", "", "pad", "k", false, ""},
        {"NUL bytes", QByteArray("[pad]\nx=\0\nk=1\n", 14), "pad", "k", true, "1"},
    };
    for (const ReadCase& c : cases) {
        bool found = false;
        const QString value = ValueIn(c.file, c.section, c.key, &found);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.name;
    }
}

TEST(ProfileRead, LongValueIsCutTo2047Characters)
{
    // A longer value is shortened and not refused: of 5000 characters 2047 come back.
    const QByteArray file = "[pad]\nk=" + QByteArray(5000, 'x') + "\n";
    EXPECT_EQ(ValueIn(file, "pad", "k").size(), 2047);
}

TEST(ProfileRead, KeysOfASection)
{
    const QByteArray file = "[vars]\nA=1\n;B=2\nc=3\na=4\n[pad]\nD=5\n";
    // Names come in file order, each once and in the spelling of its first line: a=4 repeats A and
    // adds nothing. The commented B and the D of the next section do not count.
    EXPECT_EQ(ProfileDocument(file).keys("VARS"), (QStringList{"A", "c"}));
    EXPECT_TRUE(ProfileDocument(file).keys("form").isEmpty());
}

// before and after are whole files, so a change to any other line, blank or line end fails the
// case too.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST(ProfileWrite, ChangesOneLineAndKeepsTheRest)
{
    // A new line takes the line end the file already uses, and CR LF if the file is empty. A new
    // key goes right after the section's last key, so comments and blank lines before the next
    // header stay where they are. A replaced line is written anew as key=value in the caller's
    // spelling: "  K = old  " becomes "k=new". After a lone CR at the end of the file the added LF
    // completes a CR LF.
    const WriteCase cases[] = {
        {"new file: CR LF", "", "pad", "k", "1", "[pad]\r\nk=1\r\n"},
        {"replace in place", "; mine\r\n[ PAD ]\r\n  K = old  \r\nj=2\r\n", "pad", "k", "new",
         "; mine\r\n[ PAD ]\r\nk=new\r\nj=2\r\n"},
        {"replace keeps missing final end", "[pad]\nk=1", "pad", "k", "2", "[pad]\nk=2"},
        {"first duplicate replaced", "[pad]\nk=1\nk=2\n", "pad", "k", "3", "[pad]\nk=3\nk=2\n"},
        {"added after the section's last key", "[pad]\na=1\n; c\n\n[vars]\nA=1\n", "pad", "b", "2",
         "[pad]\na=1\nb=2\n; c\n\n[vars]\nA=1\n"},
        {"added to an empty section", "[pad]\n\n[vars]\n", "pad", "b", "2", "[pad]\nb=2\n\n[vars]\n"},
        {"added at the end without final line end", "[pad]\na=1", "pad", "b", "2", "[pad]\na=1\nb=2\n"},
        {"last line ends in a lone CR", "[pad]\na=1\r", "pad", "b", "2", "[pad]\na=1\r\nb=2\n"},
        {"new section, no blank line", "[pad]\na=1\n", "form", "top", "5", "[pad]\na=1\n[form]\ntop=5\n"},
        {"new section after blank line", "[pad]\na=1\n\n", "form", "top", "5", "[pad]\na=1\n\n[form]\ntop=5\n"},
        {"new section, CRLF file", "[pad]\r\na=1", "form", "top", "5", "[pad]\r\na=1\r\n[form]\r\ntop=5\r\n"},
        {"BOM kept", "\xEF\xBB\xBF[pad]\nk=1\n", "pad", "k", "2", "\xEF\xBB\xBF[pad]\nk=2\n"},
        {"line breaks in a value stay on one line", "", "pad", "k", "a\r\n[x]\nb=1", "[pad]\r\nk=a  [x] b=1\r\n"},
        {"Latin-1 file stays Latin-1", "[pad]\nk=\xE9\n", "pad", "j", "\u00e8", "[pad]\nk=\xE9\nj=\xE8\n"},
        {"UTF-8 value", "", "pad", "font", "\u00e9", "[pad]\r\nfont=\xC3\xA9\r\n"},
        // Its Latin-1 bytes would be valid UTF-8 and read back as «é».
        {"Latin-1 file, a value whose Latin-1 bytes are UTF-8", "[pad]\nname=caf\xE9\n", "pad", "k", "\u00c3\u00a9",
         "[pad]\nname=caf\xE9\nk=\xC3\x83\xC2\xA9\n"},
        {"blanks at the ends kept", "[pad]\n", "pad", "k", " x\t", "[pad]\nk=\" x\t\"\n"},
        {"quotes kept", "[pad]\n", "pad", "k", "'x'", "[pad]\nk=\"'x'\"\n"},
    };
    for (const WriteCase& c : cases) {
        const QByteArray after = Written(c.before, c.section, c.key, QString::fromUtf8(c.value));
        EXPECT_EQ(after, c.after) << c.name;
        // Line breaks do not come back. Each CR or LF becomes one blank, so CR LF gives two;
        // otherwise the [x] in that value would become a header and b a key of its own.
        if (!QString::fromUtf8(c.value).contains(u'\n')) {
            // Checks that quoting and encoding can be undone. Written bare, a value with blanks at
            // its ends would come back trimmed, and 'x' would lose its quotes, so such values get
            // a pair of double quotes around them.
            EXPECT_EQ(ValueIn(after, c.section, c.key), QString::fromUtf8(c.value)) << c.name;
        }
    }
}

// A section name whose Latin-1 bytes are valid UTF-8 is a section of its own, not a
// second header of the section those bytes spell in UTF-8.
TEST(ProfileWrite, NewSectionInALatin1FileKeepsItsName)
{
    // The header's bytes C3 A9 spell é in UTF-8. The name written below is the two characters Ã
    // and ©, whose Latin-1 bytes are the same two.
    const QByteArray file = "[pad]\nname=caf\xE9\n[\xC3\xA9]\nk=1\n";
    ProfileDocument document(file);
    document.write("\u00c3\u00a9", "j", "2");
    EXPECT_EQ(document.value("\u00c3\u00a9", "j"), "2");
    EXPECT_EQ(document.keys("\u00e9"), QStringList{"k"});
    // The document that made the section could still know its name from memory. Parsing the bytes
    // again shows that the header itself was written so that the two names stay apart.
    const ProfileDocument reread(document.bytes());
    EXPECT_EQ(reread.value("\u00c3\u00a9", "j"), "2");
    EXPECT_EQ(reread.keys("\u00e9"), QStringList{"k"});
}

// A save applies all its keys to one document: the result must be what the same
// changes give one at a time, each on the file the one before wrote.
TEST(ProfileWrite, ManyChangesInOneDocumentAsOneAtATime)
{
    // Starting points where keeping track of lines is hardest: nothing at all, no final line end,
    // a lone CR at the end, a section that appears twice, repeated keys, and lines that belong to
    // no proper section.
    const QByteArray files[] = {
        "",
        "; mine\r\n[ PAD ]\r\n  K = old  \r\nj=2\r\n",
        "[pad]\na=1",
        "[pad]\na=1\r",
        "\xEF\xBB\xBF[form]\ntop=1\n[vars]\nA=1\nA=2\n; c\n\n[pad]\nk=\xE9\n[VARS]\nB=2",
        "[vars]\r\nA=1\r\n[form]\r\nleft=5",
        "x=before any section\n[]\n=\n[pad\n",
    };
    std::vector<ProfileChange> changes;
    for (const char* key : {"top", "left", "width", "height"})
        changes.push_back({ProfileChange::Write, "form", key, "7"});
    for (const char* key : {"bkgcolor", "color", "k", "font"})
        changes.push_back({ProfileChange::Write, "PAD", key, "v"});
    // The letter's code picks the change: A is 65 and 65 % 3 is 2, so it is deleted; B is 66 and
    // 66 % 3 is 0, so it is written. That writes every third letter from B to Z, nine in all, and
    // deletes the others, whether present or not.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        changes.push_back(
            {letter % 3 ? ProfileChange::Delete : ProfileChange::Write, "vars", QString(QChar(letter)), "1"});
    // Q was already written above (81 % 3 is 0), so this replaces its line. In the file that had a
    // Latin-1 byte in k, that line has been overwritten by now. A fresh parse no longer sees the
    // byte, and the document kept in memory must still come to the same output.
    changes.push_back({ProfileChange::Write, "vars", "Q", "\u00e9"});
    // A deleted key that is written again is a new key: it goes after the section's last key and
    // not back to its old place.
    changes.push_back({ProfileChange::Delete, "pad", "j", {}});
    changes.push_back({ProfileChange::Write, "pad", "j", "again"});
    // Differs from the earlier top in case alone, so it must replace that line and not add a
    // second one.
    changes.push_back({ProfileChange::Write, "form", "TOP", "8"});
    for (const QByteArray& file : files) {
        ProfileDocument document(file);
        QByteArray oneAtATime = file;
        for (const ProfileChange& c : changes) {
            if (c.kind == ProfileChange::Write) {
                document.write(c.section, c.key, c.value);
                oneAtATime = Written(oneAtATime, c.section, c.key, c.value);
            } else {
                document.remove(c.section, c.key);
                oneAtATime = Deleted(oneAtATime, c.section, c.key);
            }
            // Compared after each change and stopping at the first difference, so the message
            // names the change that caused it and not just a wrong end result.
            ASSERT_EQ(document.bytes(), oneAtATime) << file.toStdString() << " after " << c.key.toStdString();
        }
        EXPECT_EQ(document.value("form", "top"), "8");
        // New keys are added after the last one, so they stand in the order they were written. The
        // A that some files start with is gone, and B lands in the first [vars] even where a later
        // one has its own.
        EXPECT_EQ(document.keys("vars"), (QStringList{"B", "E", "H", "K", "N", "Q", "T", "W", "Z"}));
    }
}

TEST(ProfileWrite, DeleteRemovesEveryLineOfTheKeyInItsSection)
{
    // Writing replaces the first duplicate alone, but deleting must take them all: if just A=1
    // went, a=2 would become the value. The A in [pad] belongs to another section and stays.
    const QByteArray file = "[vars]\r\nA=1\r\n; keep\r\na=2\r\nB=3\r\n[pad]\r\nA=4\r\n";
    EXPECT_EQ(Deleted(file, "VARS", "a"), "[vars]\r\n; keep\r\nB=3\r\n[pad]\r\nA=4\r\n");
    // Deleting from a section that does not exist gives the bytes back unchanged.
    EXPECT_EQ(Deleted(file, "form", "a"), file);
}

// Gives each test an empty folder and a path in it. The file does not exist until put or a write
// makes it, so a test can also start from a missing file.
class ProfileFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("zembocalc.ini"); }
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(ProfileFile, WritesReachTheFileAtOnce)
{
    IniFile ini(path());
    // There is no file yet, and a missing file reads like one without the key: the default comes
    // back.
    EXPECT_EQ(IniSnapshot(path()).readString("pad", "color", "FFFFFF"), "FFFFFF");
    ASSERT_TRUE(WriteOne(path(), "pad", "color", "00FF00"));
    // ini was made before the color line was written past it, yet that line survives. The write
    // must therefore start from what the file holds now and not from what it held when ini was
    // made.
    ini.writeBool("display", "alwaysontop", true);
    EXPECT_EQ(contents(), "[pad]\r\ncolor=00FF00\r\n[display]\r\nalwaysontop=1\r\n");
    EXPECT_EQ(IniSnapshot(path()).readString("PAD", "Color", ""), "00FF00");
    EXPECT_TRUE(IniSnapshot(path()).valueExists("display", "alwaysontop"));
    ini.writeBool("display", "alwaysontop", false);
    EXPECT_EQ(contents(), "[pad]\r\ncolor=00FF00\r\n[display]\r\nalwaysontop=0\r\n");
    // The lock file stands beside the ini file just for the time of a write.
    EXPECT_FALSE(QFile::exists(path() + ".lock"));
}

TEST_F(ProfileFile, IntegersAndBooleans)
{
    // 99 is the default and marks text that is refused. Hexadecimal numbers may fill all 32 bits,
    // so 0xFFFFFFFF is -1, while 0x100000000 needs a 33rd bit and is refused. Decimal numbers must
    // fit an int: 2147483647 does, 2147483648 does not. The smallest int is spelled as a
    // subtraction because 2147483648 by itself is no int constant in C++.
    struct Case {
        const char* text;
        int value;
    };
    // clang-format off
    const Case cases[] = {
        {"12", 12},         {"-5", -5},          {"+7", 7},           {"0x1F", 31},  {"0X1f", 31},
        {"$1F", 31},        {"0xFFFFFFFF", -1},  {"2147483647", 2147483647},        {"2147483648", 99},
        {"-2147483648", -2147483647 - 1},        {"abc", 99},         {"", 99},      {"12abc", 99},
        {"1 2", 99},        {"0x", 99},          {"--1", 99},         {"1.5", 99},   {"0x100000000", 99},
        // The engine's integer reading: blanks inside quotes aside, no second prefix.
        {"\" 12 \"", 12}, {"-$80000000", -2147483647 - 1},      {"0x0x10", 99}, {"\xd9\xa1", 99},
    };
    // clang-format on
    for (const Case& c : cases) {
        put(QByteArray("[d]\nk=") + c.text + "\n");
        EXPECT_EQ(IniSnapshot(path()).readInteger("d", "k", 99), c.value) << c.text;
    }
    // The default passed below is true, so the false for 0 really comes from the file. Other
    // numbers count as true, negative ones included.
    const std::pair<const char*, bool> bools[] = {{"0", false}, {"1", true}, {"-3", true}, {"x", true}};
    for (const auto& [text, value] : bools) {
        put(QByteArray("[d]\nk=") + text + "\n");
        EXPECT_EQ(IniSnapshot(path()).readBool("d", "k", true), value) << text;
    }
    EXPECT_FALSE(IniSnapshot(path()).readBool("d", "missing", false));
}

TEST_F(ProfileFile, ReplacementKeepsPermissions)
{
    put("[pad]\nk=1\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(path());
    // The write puts a new file in place of the old one, so the permissions do not stay by
    // themselves but have to be carried over.
    ASSERT_TRUE(WriteOne(path(), "pad", "k", "2"));
    EXPECT_EQ(QFile::permissions(path()), before);
    EXPECT_EQ(contents(), "[pad]\nk=2\n");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"zembocalc.ini"});
}

TEST_F(ProfileFile, WhatIsNoRegularFileIsNeitherReadNorReplaced)
{
    const std::pair<const char*, std::function<bool(const QString&)>> kinds[] = {
        {"folder", [](const QString& p) { return QDir().mkdir(p); }},
        {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"link to /dev/zero",
         [](const QString& p) { return ::symlink("/dev/zero", QFile::encodeName(p).constData()) == 0; }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        // Clears what the round before left. This call takes away the folder and the next one the
        // FIFO; the one that does not fit does nothing of use.
        QDir(path()).removeRecursively();
        QFile::remove(path());
        ASSERT_TRUE(make(path()));
        const QFileInfo before(path());
        // The default must come back without opening the path for reading: on the FIFO that would
        // wait for a writer, and the test would hang.
        EXPECT_EQ(getProfileInt(path(), "form", "oneinstance", 1), 1);
        IniSnapshot ini(path());
        EXPECT_FALSE(ini.readable());
        EXPECT_FALSE(ini.readError().isEmpty());
        QString reason;
        EXPECT_FALSE(WriteOne(path(), "pad", "k", "1", &reason));
        // Reading and writing must refuse the path for the same reason.
        EXPECT_EQ(reason, ini.readError());
        const QFileInfo after(path());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_FALSE(after.isFile() && !after.isSymLink());
    }
}

TEST_F(ProfileFile, ASnapshotReadsOnceAndAnUpdateWritesOnce)
{
    put("[pad]\nk=1\n");
    // The snapshot is taken before the update, so that the check at the end can tell a stored copy
    // from a fresh read of the file.
    const IniSnapshot snapshot(path());
    IniUpdate update(path());
    update.writeString("pad", "k", "2");
    update.writeInteger("form", "top", 3);
    // Deleting a key that is not there must neither fail nor keep the other two changes from being
    // written.
    update.deleteKey("pad", "missing");
    EXPECT_EQ(contents(), "[pad]\nk=1\n") << "nothing before UpdateFile";
    int writes = 0;
    setWriteStepHookForTesting([&](WriteStep step, const QString&) {
        // Adds 1 for a rename and 0 for the other steps. A replaced file takes one rename, so this
        // counts whole writes: three changes written one by one would come to more than 1.
        writes += step == WriteStep::Rename;
        return 0;
    });
    update.updateFile();
    // This fixture does not clear the hook by itself. The hook refers to the local counter, so it
    // must be gone before the test returns, or a write in a later test would touch a dead
    // variable.
    setWriteStepHookForTesting({});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(contents(), "[pad]\nk=2\n[form]\ntop=3\n");
    EXPECT_EQ(snapshot.readString("pad", "k", ""), "1") << "a snapshot is what was read";
    EXPECT_EQ(IniSnapshot(path()).readInteger("form", "top", 0), 3);
}

TEST_F(ProfileFile, FailedWriteThrowsWithThePath)
{
    const QString missing = dir.filePath("no/such/folder/zembocalc.ini");
    // writeBool reports a failed write by throwing, whereas updateProfile returns false with a
    // reason. Without an exception the test fails at the line after the call.
    try {
        IniFile(missing).writeBool("form", "oneinstance", true);
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.message(), ("Unable to write to " + missing + ". No such file or directory").toStdString());
        EXPECT_EQ(e.reason(), "No such file or directory");
    }
}

TEST_F(ProfileFile, WriteWaitsForAnotherHolderOfTheLock)
{
    put("[pad]\nk=1\n");
    // Stands for another instance: whoever writes the file takes a lock named after it with .lock
    // added.
    QLockFile other(path() + ".lock");
    // Taken before the thread starts, so the write below is sure to find the lock held.
    ASSERT_TRUE(other.tryLock(0));
    std::thread release([&] {
        // The write must be ready to wait longer than these 300 milliseconds, or it would give up
        // and return false.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(contents(), "[pad]\nk=1\n"); // nothing written while held
        other.unlock();
    });
    EXPECT_TRUE(WriteOne(path(), "pad", "k", "2"));
    // The thread uses locals of this test and must end before they do. Destroying a thread that
    // was not joined would also end the whole program.
    release.join();
    EXPECT_EQ(contents(), "[pad]\nk=2\n");
}

TEST_F(ProfileFile, ThroughASymlinkTheLinkStays)
{
    const QString target = dir.filePath("real.ini");
    {
        // The inner block closes f, so the bytes are in the file before the update reads it.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[pad]\nk=1\n");
    }
    ASSERT_TRUE(QFile::link(target, path()));
    ASSERT_TRUE(WriteOne(path(), "pad", "k", "2"));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    // Read by the target's own name, which shows that the new value went into the linked file.
    EXPECT_EQ(IniSnapshot(target).readString("pad", "k", ""), "2");
}

} // namespace
