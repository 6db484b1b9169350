#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The audio path's figures: the kit's mixing cost end to end beside libxmp alone (headless,
# as the audio device pulls the stream and as the recorder makes it), and the latency from a key to
# the beep on the sdl host under Xvfb, on the host's audio device or, when it has none, on
# SDL's dummy driver (which paces the callback as a device would; said in the output).
# Usage: bench/audio.sh BUILD
set -u
build=${1:?usage: audio.sh BUILD}
echo "The kit against libxmp alone: CPU seconds to render the same song at 44100 Hz, 16-bit"
echo "stereo, in the steady state (each one's start-up not counted). libxmp alone renders into"
echo "1024-frame buffers; the kit goes end to end through the path the game plays (module player,"
echo "samples, speaker, saturation, 16-bit stream), pulled in 512-frame blocks as the sdl host's"
echo "audio callback pulls it, or recorded as the headless host records KVRA_AUDIO (into"
echo "/dev/null). Rounds alternate; medians of 5 rounds, the ratio the median of the rounds'"
echo "ratios; target: at most 1.10."
"$build/bench/bench_audio_mix" "$build/game"
"$build/bench/bench_audio_mix" "$build/game" recorded
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "latency: skipped, $tool is not installed"; exit 0; }
done
# shellcheck source=../scripts/xvfb.sh
source "$(dirname "$0")/../scripts/xvfb.sh"
# The game window's remembered size and the game's cache stay out of the user's.
config=$(mktemp -d "${TMPDIR:-/tmp}/kvra-bench-config-XXXXXX")
export XDG_CONFIG_HOME=$config XDG_CACHE_HOME=$config
trap 'stop_xvfb; rm -rf "$config"' EXIT
start_xvfb 1280x1024 || { echo "latency: Xvfb did not start"; exit 1; }
out=$("$build/bench/bench_audio_mix" "$build/game" latency 2>&1)
if echo "$out" | grep -q "no audio device"; then
    echo "(no audio device on this host: latency measured on SDL's dummy audio driver)"
    out=$(SDL_AUDIODRIVER=dummy "$build/bench/bench_audio_mix" "$build/game" latency 2>&1)
fi
echo "$out" | grep -v "^kvra: no sound device"
