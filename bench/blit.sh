#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The window's CPU blit on its own (see bench/blit.cpp). Usage: bench/blit.sh BUILD
set -u
"${1:?usage: blit.sh BUILD}/bench/bench_blit"
