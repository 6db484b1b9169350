// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// DOS files in the current folder: names without regard to case, what cannot be opened,
// handles, the atomic rewrite of record files through links (only into the folder's tree
// and to the link owner's files) and past what interrupted saves left, failures of the file
// system, the removal of stale temporaries, and the lock of a record's update.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/machine/machine.h"
#include "tests/support/kvratest.h"

using namespace kvratest;
namespace fs = std::filesystem;

namespace {

// The tests call the pc file layer on real files in a temporary folder and judge it by the
// returned code, by what the folder holds afterwards and by the events in the machine's trace. The
// fixture gives every test its own folder and a freshly booted machine. Failures that are hard to
// provoke with real files come from replacing function pointers in the global pc::fileSystemCalls,
// which the test then sets back to the real calls. Some of these replacements read the globals
// listError or calls, so a test sets those before the call it checks.
class Files : public ::testing::Test {
  protected:
    // The folder member is constructed before SetUp runs, so the machine boots with the temporary
    // folder in place. The input script is empty because these tests call the file layer directly.
    void SetUp() override { BootHeadless(""); }
    Folder folder;

    // Leaves out the two files of the test machine itself but keeps other names with a leading
    // dot, so a temporary such as .KVRA.HI.1.tmp left by a save shows up. Sorted because a
    // directory is listed in no fixed order.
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

// Makes a single read of up to 64 bytes from the handle's current position, so it suits only short
// files. The handle stays open and the caller closes it.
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
    // The first close gave the handle up, so a second one is answered with 103 and does no harm to
    // another file.
    EXPECT_EQ(pc::FileClose(handle), 103);
    // The trace has the name as spelled on the disk, PICT.1, not as the caller asked for it.
    EXPECT_EQ(Events(folder.Trace(), "open"), std::vector<std::string>{"open PICT.1"});
}

// The name is matched without regard to case here too: "keys" finds the folder KEYS and gives 5,
// while "kvra.hi" finds a link that leads nowhere and gives 2, the same as a missing file. A path
// out of the folder and an empty name both give 3.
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
    // An open that fails must leave no event behind, or the trace would list files that were never
    // read.
    EXPECT_TRUE(Events(folder.Trace(), "open").empty());
}

// One file is opened again and again, so the limit is shown to count handles and not different
// files.
TEST_F(Files, HandlesRunOutAtFifteenAndAreFreedByClosing) {
    WriteFile("A", "");
    std::vector<pc::FileHandle> open;
    pc::FileHandle handle;
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(pc::FileOpen("a", pc::OpenMode::Read, handle), 0);
        open.push_back(handle);
    }
    // The sixteenth open is refused with 4. Closing one of the fifteen makes room for exactly the
    // open that follows.
    EXPECT_EQ(pc::FileOpen("a", pc::OpenMode::Read, handle), 4);
    EXPECT_EQ(pc::FileClose(open.back()), 0);
    EXPECT_EQ(pc::FileOpen("a", pc::OpenMode::Read, handle), 0);
    EXPECT_EQ(pc::FileWrite(handle, "x", 1), 5);  // opened for reading only
    std::size_t got;
    char byte;
    // A handle number that no open gave out gets 103, the same code as a handle already closed.
    EXPECT_EQ(pc::FileRead(99, &byte, 1, got), 103);
}

// The old contents are 12 bytes and the new ones 4, so reading back just "RGBY" also shows that
// creating cuts the file to nothing first.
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
    // A new file would usually get other permissions than 0640, so finding them again after the
    // save shows that they were carried over to the file that replaced the old one.
    chmod("kvra.hi", 0640);
    ASSERT_EQ(pc::SaveRecordFile("KVRA.HI", "new table!", 10), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"kvra.hi"});
    EXPECT_EQ(ReadFile("kvra.hi"), "new table!");
    EXPECT_EQ(fs::status("kvra.hi").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(pc::SaveRecordFile("KEYS", "RGBY", 4), 0);  // none there yet
    EXPECT_EQ(Names(), (std::vector<std::string>{"KEYS", "kvra.hi"}));
    // The new bytes go to a temporary beside the record, named with a dot, the record's name as
    // spelled on the disk, a number and .tmp, and a rename then puts it in place. Both saves use
    // number 1 because nothing held that name.
    EXPECT_EQ(
        Events(folder.Trace(), "rename"),
        (std::vector<std::string>{"rename .kvra.hi.1.tmp kvra.hi", "rename .KEYS.1.tmp KEYS"}));
}

TEST_F(Files, AFailedRecordSaveChangesNothing) {
    WriteFile("KVRA.HI", "old table");
    // A write that runs out of room, as on a full disk: a file size limit makes it fail.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. With room for 4 bytes,
    // the 18 bytes of the new table cannot be written whole.
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = pc::SaveRecordFile("kvra.hi", "a longer new table", 18);
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write output.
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
        // A rename needs write permission on the folder, not on the file it replaces. The refusal
        // therefore shows that the save respects a record made read-only.
        chmod("KVRA.HI", 0444);
        EXPECT_EQ(pc::SaveRecordFile("KVRA.HI", "x", 1), 5);
        chmod(folder.Path().c_str(), 0555);
        EXPECT_EQ(pc::SaveRecordFile("NEW", "x", 1), 5);
        // The folder must be writable again before the test ends, or its contents could not be
        // removed.
        chmod(folder.Path().c_str(), 0755);
        EXPECT_EQ(ReadFile("KVRA.HI"), "old table");
    }
    // None of the failed saves got as far as a rename, which is why the old record is still whole.
    EXPECT_TRUE(Events(folder.Trace(), "rename").empty());
}

namespace {

// What a folder holds, every entry under it by its path: "=BYTES" a file, "->TARGET" a
// link (a target inside the folder written from "@"), "/" a folder.
using Tree = std::map<std::string, std::string>;

// Links are read but not followed, so dangling links and loops can be shown as well.
Tree TreeOf(const std::string& root) {
    Tree tree;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const std::string path = e.path().lexically_relative(root);
        // The link test has to come first: is_directory follows links, and a link to a folder
        // would otherwise be recorded as a folder.
        if (e.is_symlink()) {
            std::string target = fs::read_symlink(e.path());
            // The scratch folder's name differs from run to run, so an absolute target under it is
            // shortened: ROOT/a/b/l becomes @/a/b/l. The slash in the prefix keeps a neighbouring
            // folder whose name merely begins with the same letters from matching.
            if (target.rfind(root + "/", 0) == 0) target = "@" + target.substr(root.size());
            tree[path] = "->" + target;
        } else if (e.is_directory()) {
            tree[path] = "/";
        } else {
            tree[path] = "=" + ReadFile(e.path());
        }
    }
    return tree;
}

// Gives one line per entry in the map's sorted order, so equal trees give equal text and a failed
// comparison prints readable lines.
std::string Show(const Tree& tree) {
    std::string s;
    for (const auto& [path, what] : tree) s += path + " " + what + "\n";
    return s;
}

}  // namespace

TEST_F(Files, RecordSavesThroughLinksAndPastStaleTemporaries) {
    struct Case {
        const char* what;
        // Runs with the case's scratch folder as the current one, so its relative paths land
        // there.
        void (*arrange)();
        const char* name;
        int error;
        Tree after;  // the whole scratch folder: no temporary stays behind
    };
    const Case kCases[] = {
        {"a linked record is saved through its link, its target replaced where it is",
         [] {
             fs::create_directory("shared");
             WriteFile("shared/table", "old");
             fs::create_symlink("shared/table", "KVRA.HI");
         },
         "kvra.hi",
         0,
         {{"KVRA.HI", "->shared/table"}, {"shared", "/"}, {"shared/table", "=new"}}},
        {"a chain of links, one of them absolute and one relative to its own folder",
         [] {
             // The way is KVRA.HI, chain, a/b/l and then ../t, which counts from a/b and so means
             // a/t. Taken from the current folder it would point outside the tree.
             fs::create_directories("a/b");
             WriteFile("a/t", "old");
             fs::create_symlink("../t", "a/b/l");
             fs::create_symlink(fs::absolute("a/b/l"), "chain");
             fs::create_symlink("chain", "KVRA.HI");
         },
         "KVRA.HI",
         0,
         {{"KVRA.HI", "->chain"},
          {"chain", "->@/a/b/l"},
          {"a", "/"},
          {"a/b", "/"},
          {"a/b/l", "->../t"},
          {"a/t", "=new"}}},
        {"a dangling link makes its target as the link says",
         [] {
             fs::create_directory("shared");
             fs::create_symlink("shared/keys", "KEYS");
         },
         "KEYS",
         0,
         {{"KEYS", "->shared/keys"}, {"shared", "/"}, {"shared/keys", "=new"}}},
        {"a dangling link into a folder that is not there",
         [] { fs::create_symlink("gone/keys", "KEYS"); },
         "KEYS",
         3,
         {{"KEYS", "->gone/keys"}}},
        {"a loop of links",
         [] {
             // Following these links never reaches a file, so the save has to give up with 5
             // instead of going round for ever.
             fs::create_symlink("other", "KEYS");
             fs::create_symlink("KEYS", "other");
         },
         "keys",
         5,
         {{"KEYS", "->other"}, {"other", "->KEYS"}}},
        {"a folder, a link and a file left under temporaries' names block nothing",
         [] {
             // Numbers 1 to 3 are taken by a folder, a link and a file, so the save must find
             // another name. Writing through the link at number 2 would destroy victim.
             WriteFile("KVRA.HI", "old");
             fs::create_directory(".KVRA.HI.1.tmp");
             WriteFile("victim", "keep");
             fs::create_symlink("victim", ".KVRA.HI.2.tmp");
             WriteFile(".KVRA.HI.3.tmp", "stale");
             WriteFile(".KVRA.HI.tmp", "older");
         },
         "KVRA.HI",
         0,
         {{"KVRA.HI", "=new"},
          {".KVRA.HI.1.tmp", "/"},
          {".KVRA.HI.2.tmp", "->victim"},
          {".KVRA.HI.3.tmp", "=stale"},
          {".KVRA.HI.tmp", "=older"},
          {"victim", "=keep"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A second folder within the fixture's own: the machine's script and trace stay in the
        // outer one, so the tree holds just what the case arranged and what the save did.
        Folder scratch;
        c.arrange();
        EXPECT_EQ(pc::SaveRecordFile(c.name, "new", 3), c.error);
        EXPECT_EQ(Show(TreeOf(scratch.Path())), Show(c.after));
    }
}

namespace {

// The errno that RefusedListing reports. It is a global because the replaced call is a plain
// function pointer and can carry no state of its own.
int listError = 0;
DIR* RefusedListing(const char*) {
    errno = listError;
    return nullptr;
}
// Closes the descriptor for real before reporting the interruption, as Linux does. Closing again
// would be wrong there, since the number may already belong to another file.
int InterruptedClose(int fd) {
    close(fd);
    errno = EINTR;
    return -1;
}
// Also closes for real, so no descriptor is left open, but reports that data may not have reached
// the disk.
int FailedClose(int fd) {
    close(fd);
    errno = EIO;
    return -1;
}

}  // namespace

// EINTR counts as success, so the save goes on to its rename. EIO stops it with 101 before the old
// record is replaced.
TEST_F(Files, AnInterruptedCloseIsDoneAndAFailedOneKeepsTheOldRecord) {
    struct {
        int (*close)(int);
        int error;
        const char* after;
    } const kCases[] = {{&InterruptedClose, 0, "new table"}, {&FailedClose, 101, "old table"}};
    for (const auto& c : kCases) {
        WriteFile("KVRA.HI", "old table");
        pc::fileSystemCalls.closeFile = c.close;
        EXPECT_EQ(pc::SaveRecordFile("KVRA.HI", "new table", 9), c.error);
        pc::FileHandle handle;
        ASSERT_EQ(pc::FileOpen("KVRA.HI", pc::OpenMode::Read, handle), 0);
        // Closing a handle goes through the same replaced call and must judge its result in the
        // same way as a save does.
        EXPECT_EQ(pc::FileClose(handle), c.error);
        pc::fileSystemCalls.closeFile = &close;
        EXPECT_EQ(ReadFile("KVRA.HI"), c.after);
        EXPECT_EQ(Names(), std::vector<std::string>{"KVRA.HI"});
    }
}

// If a refused listing were taken for a missing file, creating or saving "kvra.hi" would make a
// second file beside KVRA.HI. The names and contents checked at the end show that this does not
// happen.
TEST_F(Files, AFolderThatCannotBeListedGivesTheMatchingCodeNotFileNotFound) {
    WriteFile("KVRA.HI", "table");
    struct {
        int errnoValue, error;
    } const kCases[] = {{EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
                        {ENOMEM, 8}, {EIO, 100},  {ENOSPC, 101}};
    pc::fileSystemCalls.openFolder = &RefusedListing;
    for (const auto& c : kCases) {
        SCOPED_TRACE(strerror(c.errnoValue));
        listError = c.errnoValue;
        pc::FileHandle handle;
        // The exact spelling needs no listing; another case does.
        EXPECT_EQ(pc::FileOpen("KVRA.HI", pc::OpenMode::Read, handle), 0);
        EXPECT_EQ(pc::FileClose(handle), 0);
        EXPECT_EQ(pc::FileOpen("kvra.hi", pc::OpenMode::Read, handle), c.error);
        EXPECT_EQ(pc::FileCreate("kvra.hi", handle), c.error);
        EXPECT_EQ(pc::SaveRecordFile("kvra.hi", "x", 1), c.error);
    }
    pc::fileSystemCalls.openFolder = &opendir;
    EXPECT_EQ(Names(), std::vector<std::string>{"KVRA.HI"});
    EXPECT_EQ(ReadFile("KVRA.HI"), "table");
}

// The record is a link, so its temporaries are looked for beside the target, as .table.N.tmp in
// shared, and not beside the link in the game folder.
TEST_F(Files, TheStartRemovesOnlyOurOwnStaleTemporaries) {
    fs::create_directory("shared");
    fs::create_symlink("shared/table", "KVRA.HI");
    WriteFile("shared/table", "table");
    WriteFile(".KEYS.1.tmp", "another record's");
    struct {
        const char* path;
        bool removed;
    } const kEntries[] = {
        {"shared/.table.1.tmp", true},    // left by a killed save of the linked record
        {"shared/.table.12.tmp", true},   //
        {"shared/.table.tmp", true},      // by an older version of the program
        {"shared/.TABLE.4.tmp", true},    // the record's name in another case
        {"shared/.table.7.tmp", false},   // held by a save that is running
        {"shared/.table.x.tmp", false},   // not a name we make
        {"shared/table.1.tmp", false},    //
        {"shared/.table.1.tmp~", false},  //
        {".KVRA.HI.1.tmp", false},        // not in the record's folder
    };
    for (const auto& e : kEntries) WriteFile(e.path, "stale");
    fs::create_directory("shared/.table.2.tmp");             // a folder is not ours
    fs::create_symlink("../victim", "shared/.table.3.tmp");  // nor is a link
    WriteFile("victim", "keep");
    const int held = open("shared/.table.7.tmp", O_RDONLY);
    // An flock lock belongs to the open file and not to the process, so this one also stands
    // against the file layer's own attempt in the same process. It plays the part of a save still
    // running.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    pc::RemoveStaleTemporaries("kvra.hi");
    close(held);
    // The two values must differ: a removed entry no longer exists, and one to be kept still does.
    for (const auto& e : kEntries) EXPECT_NE(fs::exists(e.path), e.removed) << e.path;
    EXPECT_TRUE(fs::is_directory("shared/.table.2.tmp"));
    EXPECT_TRUE(fs::is_symlink("shared/.table.3.tmp"));
    EXPECT_EQ(ReadFile("victim"), "keep");
    EXPECT_EQ(ReadFile("shared/table"), "table");
    EXPECT_EQ(ReadFile(".KEYS.1.tmp"), "another record's");
}

TEST_F(Files, ALinkIsSavedThroughOnlyIntoTheTreeAndToAFileOfTheLinksOwner) {
    // A folder outside the game folder's tree, with a file of its owner's there.
    std::string outside = TempTemplate("kvra-outside");
    ASSERT_NE(mkdtemp(outside.data()), nullptr);
    WriteFile(outside + "/victim", "theirs");
    WriteFile(outside + "/.victim.1.tmp", "theirs too");
    // For the relative link out of the tree. It relies on the outside folder and the scratch
    // folder having the same parent.
    const std::string outsideName = fs::path(outside).filename();
    const bool root = geteuid() == 0;
    const User nobody = UnprivilegedUser();
    // Uses lchown so that a link itself changes hands and not the file it points to.
    auto own = [&](const char* path) { lchown(path, nobody.uid, nobody.gid); };
    struct Case {
        const char* what;
        // A std::function because these lambdas capture the outside path and own, which a plain
        // function pointer could not hold.
        std::function<void()> arrange;
        int error;
        bool asRoot;  // needs the superuser to give files away
    };
    const std::vector<Case> kCases = {
        {"a link to a file outside the tree",
         [&] { fs::create_symlink(outside + "/victim", "KVRA.HI"); }, 5, false},
        {"a relative link out of the tree",
         [&] { fs::create_symlink("../" + outsideName + "/victim", "KVRA.HI"); }, 5, false},
        {"a dangling link out of the tree",
         [&] { fs::create_symlink(outside + "/new", "KVRA.HI"); }, 5, false},
        {"a link through a folder that is a link out of the tree",
         [&] {
             // The link's text, shared/victim, looks as if it stayed in the tree. Only following
             // the folder link shows where it leads.
             fs::create_directory_symlink(outside, "shared");
             fs::create_symlink("shared/victim", "KVRA.HI");
         },
         5, false},
        {"a link of another user's to a file of ours",
         [&] {
             WriteFile("table", "ours");
             fs::create_symlink("table", "KVRA.HI");
             own("KVRA.HI");
         },
         5, true},
        {"a link of ours to another user's file",
         [&] {
             WriteFile("table", "theirs");
             own("table");
             fs::create_symlink("table", "KVRA.HI");
         },
         5, true},
        {"a chain with another user's link in it",
         [&] {
             // Both ends of the chain are ours and only the middle link is not, so looking at the
             // first link and the final file alone would let this through.
             WriteFile("table", "ours");
             fs::create_symlink("table", "middle");
             own("middle");
             fs::create_symlink("middle", "KVRA.HI");
         },
         5, true},
        {"a dangling link into another user's folder",
         [&] {
             // There is no target file whose owner could be compared, so the folder that would
             // receive it decides.
             fs::create_directory("theirs");
             own("theirs");
             fs::create_symlink("theirs/table", "KVRA.HI");
         },
         5, true},
        {"another user's link to a file of theirs in the tree",
         [&] {
             // Link and file have the same owner, so the save is allowed although that owner is
             // not the user running the program.
             WriteFile("table", "theirs");
             own("table");
             fs::create_symlink("table", "KVRA.HI");
             own("KVRA.HI");
         },
         0, true},
    };
    for (const Case& c : kCases) {
        if (c.asRoot && !root) continue;
        SCOPED_TRACE(c.what);
        Folder scratch;
        c.arrange();
        const std::string before = Show(TreeOf(scratch.Path()));
        EXPECT_EQ(pc::SaveRecordFile("KVRA.HI", "new", 3), c.error);
        pc::FileHandle handle;
        // Creating by handle must keep the same rule as saving a record, or it would be a way
        // round it.
        const int created = pc::FileCreate("kvra.hi", handle);
        EXPECT_EQ(created, c.error);
        if (created == 0) pc::FileClose(handle);
        // For the links to victim, the temporary .victim.1.tmp outside has just the name that the
        // clean-up looks for, so the clean-up must keep to the rule too.
        pc::RemoveStaleTemporaries("KVRA.HI");
        // A refused case must leave the tree exactly as arranged. The permitted one changes the
        // table, so it is not compared.
        if (c.error != 0) {
            EXPECT_EQ(Show(TreeOf(scratch.Path())), before);
        }
        EXPECT_EQ(ReadFile(outside + "/victim"), "theirs");
        EXPECT_EQ(ReadFile(outside + "/.victim.1.tmp"), "theirs too");
        EXPECT_FALSE(fs::exists(outside + "/new"));
    }
    RemoveTree(outside);
}

namespace {

// Failing system calls for the file layer's seams, each with its own count of calls.
int calls = 0;
// Only lookups of temporaries count, because calls is not increased for other paths. The first one
// fails and later ones are real, so the save can succeed by trying again.
int LookupFailsOnce(const char* path, struct stat* st) {
    const bool temporary = std::strstr(path, ".tmp") != nullptr;
    if (temporary && calls++ == 0) {
        errno = EIO;
        return -1;
    }
    return lstat(path, st);
}
// The record itself can still be looked up, but no temporary's name can be shown to be free, so
// the save has to stop trying and fail.
int LookupFailsForTemporaries(const char* path, struct stat* st) {
    if (std::strstr(path, ".tmp")) {
        errno = EIO;
        return -1;
    }
    return lstat(path, st);
}
int FlushFails(int) {
    errno = EIO;
    return -1;
}
// EINVAL is how fsync says that it does not support this kind of descriptor. The save treats that
// as no failure.
int FolderFlushUnsupported(int) {
    errno = EINVAL;
    return -1;
}
int RenameInterruptedOnce(const char* from, const char* to) {
    if (calls++ == 0) {
        errno = EINTR;
        return -1;
    }
    return rename(from, to);
}
// Never succeeds, so a save that retried without a limit would hang here.
int RenameAlwaysInterrupted(const char*, const char*) {
    errno = EINTR;
    return -1;
}

}  // namespace

TEST_F(Files, ASaveReportsWhatTheFileSystemDidAndLeavesNoTemporary) {
    struct Case {
        const char* what;
        // The cases fill this by position: close, opendir, rename, fsync, lstat. A change of order
        // in the structure has to be followed there.
        pc::FileSystemCalls calls;
        int error;
        const char* after;
    } const kCases[] = {
        {"a temporary whose name cannot be looked up once",
         {&close, &opendir, &rename, &fsync, &LookupFailsOnce},
         0,
         "new table"},
        {"no temporary's name can be looked up",
         {&close, &opendir, &rename, &fsync, &LookupFailsForTemporaries},
         5,
         "old table"},
        {"the folder's flush fails after the rename",
         {&close, &opendir, &rename, &FlushFails, &lstat},
         101,
         "new table"},
        {"a file system that flushes no folders",
         {&close, &opendir, &rename, &FolderFlushUnsupported, &lstat},
         0,
         "new table"},
        {"a rename interrupted by a signal once",
         {&close, &opendir, &RenameInterruptedOnce, &fsync, &lstat},
         0,
         "new table"},
        {"a rename interrupted again and again",
         {&close, &opendir, &RenameAlwaysInterrupted, &fsync, &lstat},
         101,
         "old table"},
    };
    // The returned code and the record are checked apart because an error need not mean that
    // nothing changed: when the folder's flush fails, the code is 101 but the rename has already
    // put the new table in place.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        WriteFile("KVRA.HI", "old table");
        // LookupFailsOnce and RenameInterruptedOnce share this counter, so it starts from zero for
        // each case and the first call is the one that fails.
        calls = 0;
        pc::fileSystemCalls = c.calls;
        const int error = pc::SaveRecordFile("KVRA.HI", "new table", 9);
        // The real calls are put back before the checks, so a failing check leaves no replaced
        // call behind for the next case.
        pc::fileSystemCalls = pc::kRealFileSystemCalls;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadFile("KVRA.HI"), c.after);
        EXPECT_EQ(Names(), std::vector<std::string>{"KVRA.HI"});
    }
}

TEST_F(Files, TwoProgramsThatUpdateARecordUnderItsLockLoseNoUpdate) {
    // Each program adds one to the count in the file, again and again, as two games add
    // their entries to one hall of fame: read it, change it, save it, under the lock.
    WriteFile("COUNT", "0");
    constexpr int kPrograms = 2, kUpdates = 40;
    TimeLimit limit(120);
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A child does not inherit an alarm over fork, so it sets its own. One stuck waiting
            // for the lock is ended by the signal, which the parent sees as a failure.
            alarm(120);
            for (int i = 0; i < kUpdates; ++i) {
                // The lock must cover reading as well as saving: if both programs read 7, both
                // would save 8 and one update would be lost. It is asked for as "count" while the
                // file is COUNT.
                pc::LockRecordFile("count");
                const std::string count = std::to_string(std::stoi(ReadFile("COUNT")) + 1);
                if (pc::SaveRecordFile("COUNT", count.data(), count.size()) != 0) _exit(1);
                pc::UnlockRecordFile();
            }
            // Leaves by _exit so that the child runs no destructors, which would remove the folder
            // that the parent and the other child still use.
            _exit(0);
        }
        programs.push_back(pid);
    }
    for (pid_t pid : programs) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // With 2 programs of 40 updates each the count must be 80, and a lower one means an update was
    // overwritten.
    EXPECT_EQ(ReadFile("COUNT"), std::to_string(kPrograms * kUpdates));
    // Neither a temporary nor a separate lock file may be left in the folder.
    EXPECT_EQ(Names(), std::vector<std::string>{"COUNT"});
}
