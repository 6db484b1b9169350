// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The run's record when the disk stops taking it: said once, in one line, and the run goes
// on unrecorded; a record that cannot take even its first lines fails the start, and the
// file made for it goes again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/machine/record.h"
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// A disk that takes `bytes` more of any file (a file size limit, whose writes past it fail
// as on a full disk).
class FullAfter {
  public:
    explicit FullAfter(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullAfter() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_;
};

constexpr pc::TimeOfDay kNoon = {12, 0, 0, 0};

}  // namespace

TEST(Record, ADiskThatStopsTakingTheRecordIsSaidOnceAndTheRunGoesOn) {
    Folder folder;
    BootHeadless("");
    std::string error;
    ASSERT_TRUE(pc::OpenRecord("run.rec", "kvra", kNoon, error)) << error;
    const auto head = std::filesystem::file_size("run.rec");
    testing::internal::CaptureStderr();
    {
        FullAfter full(head + 40);
        for (int i = 1; i <= 20; ++i) pc::RecordKeystroke(uint64_t(i) * 1000, 0, 'a', 30);
    }
    pc::RecordKeystroke(99000, 0, 'b', 48);  // recorded no further, though the disk has room
    pc::CloseRecord();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "kvra: KVRA_RECORD: run.rec: File too large; the run is recorded no further\n");
    // What the disk took is whole lines.
    const std::string record = ReadFile("run.rec");
    EXPECT_LE(record.size(), head + 40);
    EXPECT_EQ(record.back(), '\n');
    EXPECT_EQ(record.find("key b"), std::string::npos);
}

TEST(Record, ARecordThatTakesNotEvenItsFirstLinesFailsTheStart) {
    Folder folder;
    BootHeadless("");
    std::string error;
    bool opened;
    {
        FullAfter full(10);
        opened = pc::OpenRecord("run.rec", "kvra", kNoon, error);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "KVRA_RECORD: run.rec: File too large");
    EXPECT_FALSE(std::filesystem::exists("run.rec"));
}
