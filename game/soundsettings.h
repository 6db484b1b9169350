// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound settings screen: sound card, PC speaker or silence, for this run.
//
// Used by: the menu (item 2).
#pragma once

void SoundSettings();
