// DOS files in the current folder: names without regard to case, what cannot be opened,
// handles, and the atomic rewrite of record files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/kvratest.h"

using namespace kvratest;
namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override { BootHeadless(""); }
    Folder folder;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folder.Path())) {
            const std::string name = e.path().filename();
            if (name != ".script" && name != ".trace") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string ReadAllOf(pc::FileHandle handle) {
    char buffer[64];
    std::size_t got = 0;
    EXPECT_EQ(pc::FileRead(handle, buffer, sizeof buffer, got), 0);
    return std::string(buffer, got);
}

}  // namespace

TEST_F(Files, NamesMatchWithoutRegardToCase) {
    WriteFile("PICT.1", "board");
    pc::FileHandle handle;
    ASSERT_EQ(pc::FileOpen("pict.1", pc::OpenMode::Read, handle), 0);
    uint32_t size = 0;
    EXPECT_EQ(pc::FileSize(handle, size), 0);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(ReadAllOf(handle), "board");  // a short read at the end is no error
    EXPECT_EQ(pc::FileClose(handle), 0);
    EXPECT_EQ(pc::FileClose(handle), 103);
    EXPECT_EQ(Events(folder.Trace(), "open"), std::vector<std::string>{"open PICT.1"});
}

TEST_F(Files, WhatCannotBeOpenedGetsItsDosError) {
    fs::create_directory("KEYS");
    fs::create_symlink("nowhere", "KVRA.HI");
    WriteFile("secret", "x");
    chmod("secret", 0);
    struct {
        const char* name;
        int error;
    } const kCases[] = {{"SOUNDS.CFG", 2}, {"keys", 5}, {"kvra.hi", 2}, {"../x", 3}, {"", 3}};
    for (const auto& c : kCases) {
        pc::FileHandle handle;
        EXPECT_EQ(pc::FileOpen(c.name, pc::OpenMode::Read, handle), c.error) << c.name;
    }
    if (geteuid() != 0) {  // the superuser reads everything
        pc::FileHandle handle;
        EXPECT_EQ(pc::FileOpen("SECRET", pc::OpenMode::Read, handle), 5);
    }
    EXPECT_TRUE(Events(folder.Trace(), "open").empty());
}

TEST_F(Files, HandlesRunOutAtFifteenAndAreFreedByClosing) {
    WriteFile("A", "");
    std::vector<pc::FileHandle> open;
    pc::FileHandle handle;
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(pc::FileOpen("a", pc::OpenMode::Read, handle), 0);
        open.push_back(handle);
    }
    EXPECT_EQ(pc::FileOpen("a", pc::OpenMode::Read, handle), 4);
    EXPECT_EQ(pc::FileClose(open.back()), 0);
    EXPECT_EQ(pc::FileOpen("a", pc::OpenMode::Read, handle), 0);
    EXPECT_EQ(pc::FileWrite(handle, "x", 1), 5);  // opened for reading only
    std::size_t got;
    char byte;
    EXPECT_EQ(pc::FileRead(99, &byte, 1, got), 103);
}

TEST_F(Files, CreatingUnderAnotherCaseRewritesTheFileThatIsThere) {
    WriteFile("KEYS", "old contents");
    pc::FileHandle handle;
    ASSERT_EQ(pc::FileCreate("keys", handle), 0);
    EXPECT_EQ(pc::FileWrite(handle, "RGBY", 4), 0);
    EXPECT_EQ(pc::FileClose(handle), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"KEYS"});
    EXPECT_EQ(ReadFile("KEYS"), "RGBY");
    ASSERT_EQ(pc::FileCreate("kvra.hi", handle), 0);  // a new file takes the name as given
    EXPECT_EQ(pc::FileClose(handle), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"KEYS", "kvra.hi"}));
    EXPECT_EQ(Events(folder.Trace(), "create"),
              (std::vector<std::string>{"create KEYS", "create kvra.hi"}));
}

TEST_F(Files, RecordSaveReplacesTheFileWholeAndKeepsItsCase) {
    WriteFile("kvra.hi", "old table");
    chmod("kvra.hi", 0640);
    ASSERT_EQ(pc::SaveRecordFile("KVRA.HI", "new table!", 10), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"kvra.hi"});
    EXPECT_EQ(ReadFile("kvra.hi"), "new table!");
    EXPECT_EQ(fs::status("kvra.hi").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(pc::SaveRecordFile("KEYS", "RGBY", 4), 0);  // none there yet
    EXPECT_EQ(Names(), (std::vector<std::string>{"KEYS", "kvra.hi"}));
    EXPECT_EQ(Events(folder.Trace(), "rename"),
              (std::vector<std::string>{"rename .kvra.hi.tmp kvra.hi", "rename .KEYS.tmp KEYS"}));
}

TEST_F(Files, AFailedRecordSaveChangesNothing) {
    WriteFile("KVRA.HI", "old table");
    // A write that runs out of room, as on a full disk: a file size limit makes it fail.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = pc::SaveRecordFile("kvra.hi", "a longer new table", 18);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 101);
    EXPECT_EQ(ReadFile("KVRA.HI"), "old table");
    EXPECT_EQ(Names(), std::vector<std::string>{"KVRA.HI"});

    // A folder under the name cannot be replaced.
    fs::create_directory("KEYS");
    EXPECT_EQ(pc::SaveRecordFile("KEYS", "RGBY", 4), 5);
    EXPECT_TRUE(fs::is_directory("KEYS"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"KEYS", "KVRA.HI"}));

    if (geteuid() != 0) {  // the superuser writes everywhere
        chmod("KVRA.HI", 0444);
        EXPECT_EQ(pc::SaveRecordFile("KVRA.HI", "x", 1), 5);
        chmod(folder.Path().c_str(), 0555);
        EXPECT_EQ(pc::SaveRecordFile("NEW", "x", 1), 5);
        chmod(folder.Path().c_str(), 0755);
        EXPECT_EQ(ReadFile("KVRA.HI"), "old table");
    }
    EXPECT_TRUE(Events(folder.Trace(), "rename").empty());
}
