// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The intro: the opening picture fading in with the alarm sample, once at start-up.
//
// Used by: the start-up.
#pragma once

void ShowIntro();
