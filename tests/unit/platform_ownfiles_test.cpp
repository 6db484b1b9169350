// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The port's own files (window settings, scripts, the record, screenshots): what stands
// under a name is read only when it is a regular file and not too large, never waited on or
// followed; a write replaces only a regular file, through a temporary that nothing can stand
// under, and leaves nothing behind; the record's file is new or one the program made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/machine/ownfiles.h"
#include "tests/support/kvratest.h"

using namespace kvratest;
namespace fs = std::filesystem;

namespace {

// Everything in the current folder, by name: "=BYTES" a file, "->TARGET" a link, "|" a
// named pipe, "/" a folder.
std::string Listing() {
    std::vector<std::string> entries;
    for (auto& e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename();
        const fs::file_status st = e.symlink_status();
        std::string what = fs::is_symlink(st)     ? "->" + fs::read_symlink(e.path()).string()
                           : fs::is_fifo(st)      ? "|"
                           : fs::is_directory(st) ? "/"
                                                  : "=" + ReadFile(name);
        entries.push_back(name + what);
    }
    std::sort(entries.begin(), entries.end());
    std::string s;
    for (const std::string& e : entries) s += e + "\n";
    return s;
}

// What may stand under a name: the cases the rule is for.
void Arrange(const std::string& what, const std::string& name) {
    if (what == "file") WriteFile(name, "old");
    if (what == "pipe") {
        ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
    }
    if (what == "folder") fs::create_directory(name);
    if (what == "link") {
        WriteFile("victim", "keep");
        fs::create_symlink("victim", name);
    }
    if (what == "dangling link") fs::create_symlink("nowhere", name);
}

}  // namespace

TEST(OwnFiles, OnlyARegularFileWithinTheBoundIsRead) {
    Folder folder;
    TimeLimit limit(60);
    struct Case {
        const char* what;
        const char* path;  // "" for the file the case places under "f"
        pc::ReadResult result;
        const char* error;  // a part of it
    } const kCases[] = {
        {"file", "", pc::ReadResult::Read, ""},
        {"nothing", "", pc::ReadResult::Missing, ""},
        {"pipe", "", pc::ReadResult::Refused, "f is a named pipe, not a regular file"},
        {"folder", "", pc::ReadResult::Refused, "f is a folder"},
        {"link", "", pc::ReadResult::Refused, "f is a symbolic link"},
        {"dangling link", "", pc::ReadResult::Refused, "f is a symbolic link"},
        {"", "/dev/zero", pc::ReadResult::Refused, "/dev/zero is a device"},
        {"", "/dev/null", pc::ReadResult::Refused, "/dev/null is a device"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.what) + c.path);
        fs::remove_all("f");
        fs::remove_all("victim");
        Arrange(c.what, "f");
        std::string bytes = "stale", error;
        EXPECT_EQ(pc::ReadOwnFile(*c.path ? c.path : "f", 100, bytes, error), c.result);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(bytes, c.result == pc::ReadResult::Read ? "old" : "");
    }
    // The bound: a file of it is read, one byte more is refused unread.
    WriteFile("f", std::string(100, 'x'));
    std::string bytes, error;
    EXPECT_EQ(pc::ReadOwnFile("f", 100, bytes, error), pc::ReadResult::Read);
    EXPECT_EQ(bytes.size(), 100u);
    WriteFile("f", std::string(101, 'x'));
    EXPECT_EQ(pc::ReadOwnFile("f", 100, bytes, error), pc::ReadResult::Refused);
    EXPECT_EQ(error, "f is larger than 100 bytes");
    EXPECT_EQ(bytes, "");
    // A file that must be there says so when it is not.
    EXPECT_FALSE(pc::ReadNeededOwnFile("gone", 100, bytes, error));
    EXPECT_EQ(error, "gone: No such file or directory");
}

TEST(OwnFiles, AWriteReplacesOnlyARegularFileAndLeavesNoTemporary) {
    Folder folder;
    TimeLimit limit(60);
    struct Case {
        const char* what;
        bool written;
    } const kCases[] = {
        {"nothing", true}, {"file", true},           {"pipe", false},
        {"folder", false}, {"dangling link", false}, {"link", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        for (auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        Arrange(c.what, "f");
        // A named pipe where an older version put its temporary is no obstacle.
        ASSERT_EQ(mkfifo("f.tmp", 0644), 0);
        const std::string before = Listing();
        std::string error;
        EXPECT_EQ(pc::WriteOwnFile("f", "new", error), c.written) << error;
        if (c.written) {
            EXPECT_EQ(Listing(), "f.tmp|\nf=new\n");
        } else {
            EXPECT_EQ(Listing(), before);
            EXPECT_EQ(error.rfind("f is ", 0), 0u) << error;
        }
    }
}

TEST(OwnFiles, AReplacedFileKeepsItsPermissionsAndAFailedWriteKeepsTheOldFile) {
    Folder folder;
    WriteFile("f", "old");
    chmod("f", 0640);
    std::string error;
    ASSERT_TRUE(pc::WriteOwnFile("f", "new", error)) << error;
    struct stat st;
    ASSERT_EQ(stat("f", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A disk that takes no more (a file size limit, which then fails the write instead of
    // ending the program): the old file stays whole, and no temporary.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = pc::WriteOwnFile("f", "a longer text", error);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "f: File too large");
    EXPECT_EQ(Listing(), "f=new\n");
}

TEST(OwnFiles, TheRecordsFileIsNewOrOneTheProgramMade) {
    Folder folder;
    TimeLimit limit(60);
    constexpr std::string_view kHead = "# A run";
    struct Case {
        const char* what;
        const char* bytes;  // of a file under the name
        bool made;
        const char* error;
    } const kCases[] = {
        {"nothing", nullptr, true, ""},
        {"file", "# A run of an earlier day", true, ""},
        {"file", "# Another file", false, "f is not a file this program made"},
        {"file", "# A r", false, "f is not a file this program made"},
        {"pipe", nullptr, false, "f is a named pipe"},
        {"folder", nullptr, false, "f is a folder"},
        {"link", nullptr, false, "f is a symbolic link"},
        {"dangling link", nullptr, false, "f is a symbolic link"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.what) + " " + (c.bytes ? c.bytes : ""));
        for (auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        Arrange(c.what, "f");
        if (c.bytes) WriteFile("f", c.bytes);
        // A second name of the old file shows whether it was written through.
        if (c.bytes) {
            ASSERT_EQ(link("f", "old"), 0);
        }
        const std::string before = Listing();
        std::string error;
        const int fd = pc::CreateOwnFile("f", kHead, error);
        EXPECT_EQ(fd >= 0, c.made) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (fd < 0) {
            EXPECT_EQ(Listing(), before);
            continue;
        }
        EXPECT_TRUE(pc::WriteOwnBytes(fd, "f", "# A run of today\n", error));
        EXPECT_TRUE(pc::CloseOwnFile(fd, "f", error));
        EXPECT_EQ(Listing(), "f=# A run of today\n\n" +
                                 std::string(c.bytes ? "old=" + std::string(c.bytes) + "\n" : ""));
    }
    // Another user's file is not the program's, whatever it holds.
    if (geteuid() == 0) {
        WriteFile("theirs", "# A run of theirs");
        const User nobody = UnprivilegedUser();
        ASSERT_EQ(chown("theirs", nobody.uid, nobody.gid), 0);
        std::string error;
        EXPECT_LT(pc::CreateOwnFile("theirs", kHead, error), 0);
        EXPECT_EQ(ReadFile("theirs"), "# A run of theirs");
    }
}
