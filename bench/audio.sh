#!/usr/bin/env bash
# The audio path's figures: mixing cost (headless) and, on a host audio device, the output's
# latency and the beep's. Usage: bench/audio.sh BUILD
set -u
build=${1:?usage: audio.sh BUILD}
"$build/bench/bench_audio_mix" "$build/game"
KVRA_HOST=sdl "$build/bench/bench_audio_mix" "$build/game" 2>&1 || true
