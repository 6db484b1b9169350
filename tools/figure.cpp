// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The check's report: one figure a line, below the parts of the check that measure them.
#include <cstdio>

#include "check.h"

void Figure(Report& report, bool ok, const char* format, ...) {
    std::printf("%s ", ok ? "  ok" : "MISS");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    if (!ok) ++report.misses;
}
