#!/usr/bin/env bash
# The audio path's figures: mixing cost (headless) and the output's latency and the beep's,
# on the host's audio device or, when it has none, on SDL's dummy driver (which paces the
# callback as a device would). Usage: bench/audio.sh BUILD
set -u
build=${1:?usage: audio.sh BUILD}
# The figures need the sdl host's audio, not a window: SDL's dummy video driver, named so
# that the host takes it, serves where there is no display.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
"$build/bench/bench_audio_mix" "$build/game"
out=$(KVRA_HOST=sdl "$build/bench/bench_audio_mix" "$build/game" 2>/dev/null)
if echo "$out" | grep -q "no audio device"; then
    echo "(no audio device on this host: latency measured on SDL's dummy driver)"
    out=$(SDL_AUDIODRIVER=dummy KVRA_HOST=sdl "$build/bench/bench_audio_mix" "$build/game" 2>/dev/null)
fi
echo "$out" | grep -v "^module alone\|^kit mix\|^ratio"
