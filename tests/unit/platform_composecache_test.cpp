// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the input method's compose table is cached: the user's own cache stands, the XDG
// cache folder is used where it is an absolute path, else ~/.cache; nowhere without a home;
// and only a folder of the user's own, never a link or another user's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/hosts/sdl/compose_cache.h"
#include "tests/support/kvratest.h"

namespace {

TEST(ComposeCache, TheFolderFollowsTheUsersChoicesAndTheXdgRules) {
    struct Case {
        const char *named, *xdgCache, *home;
        bool homeCache;
        const char* folder;
    } cases[] = {
        {nullptr, nullptr, "/home/pelaaja", false, "/home/pelaaja/.cache/kvra/compose"},
        {nullptr, "/var/tmp/c", "/home/pelaaja", false, "/var/tmp/c/kvra/compose"},
        {"", "/var/tmp/c", "/home/pelaaja", false, "/var/tmp/c/kvra/compose"},
        // A relative XDG_CACHE_HOME is ignored, as the XDG rules say.
        {nullptr, "cache", "/home/pelaaja", false, "/home/pelaaja/.cache/kvra/compose"},
        // The user's own: XCOMPOSECACHE named, or ~/.compose-cache made.
        {"/home/pelaaja/.xc", "/var/tmp/c", "/home/pelaaja", false, ""},
        {nullptr, "/var/tmp/c", "/home/pelaaja", true, ""},
        {nullptr, nullptr, nullptr, false, ""},
        {nullptr, nullptr, "relative", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::ComposeCacheFolder(c.named, c.xdgCache, c.home, c.homeCache), c.folder)
            << (c.named ? c.named : "-") << " " << (c.xdgCache ? c.xdgCache : "-") << " "
            << (c.home ? c.home : "-") << " " << c.homeCache;
    }
}

TEST(ComposeCache, OnlyAFolderOfTheUsersOwnIsUsed) {
    namespace fs = std::filesystem;
    kvratest::Folder folder;
    EXPECT_TRUE(pc::MakeCacheFolder(folder.Path() + "/cache/kvra/compose"));
    EXPECT_TRUE(fs::is_directory("cache/kvra/compose"));
    EXPECT_TRUE(pc::MakeCacheFolder(folder.Path() + "/cache/kvra/compose"));  // there already
    fs::create_directory("elsewhere");
    fs::create_directory_symlink("elsewhere", "linked");
    EXPECT_FALSE(pc::MakeCacheFolder(folder.Path() + "/linked"));
    kvratest::WriteFile("file", "");
    EXPECT_FALSE(pc::MakeCacheFolder(folder.Path() + "/file"));
    if (geteuid() == 0) {
        fs::create_directory("theirs");
        const kvratest::User nobody = kvratest::UnprivilegedUser();
        ASSERT_EQ(chown("theirs", nobody.uid, nobody.gid), 0);
        EXPECT_FALSE(pc::MakeCacheFolder(folder.Path() + "/theirs"));
    }
}

}  // namespace
