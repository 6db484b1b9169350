# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# shellcheck shell=bash
# Shell helpers of the window tests (sourced): a game folder, the hall of fame of nobodies,
# the start files of a record, and the comparison of a window run with its headless replay.

# Runs the calling test again inside an X server of its own (xvfb-run), once: called first,
# with the test's name for its message, its script and its arguments.
window_own_display() {
    local name=$1 script=$2
    shift 2
    command -v xvfb-run >/dev/null || { echo "$name: xvfb-run is not installed"; exit 1; }
    [ -n "${KVRA_TEST_DISPLAY:-}" ] && return 0
    KVRA_TEST_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$script" "$@"
}

# A fresh game folder in $1 with the data files of the game folder $2 and a Sound Blaster 16
# (so that the songs show in the trace); the window settings are kept in it.
window_game_dir() {
    local dir=$1 game=$2 f
    mkdir -p "$dir"
    for f in PICT.1 PICT.2 PICT.3 PICT.5 PICT.6 PICT.7 PICT.8 SND.1 SND.2 SONG.1 SONG.2 SONG.3 \
             SONG.4; do
        cp "$game/$f" "$dir/" || return 1
    done
    printf '\x03\x00\x05\x00\x20\x02\x05\x00\x01\x00\x22\x56\x0a\x00' >"$dir/SOUNDS.CFG"
    # The game window's remembered size and the game's cache stay in the folder, out of the
    # user's.
    export XDG_CONFIG_HOME=$dir/.config XDG_CACHE_HOME=$dir/.cache
}

# KVRA.HI of ten nobodies A to J with no points: any score earns place 1.
window_zero_hall() {
    local place letter
    : >"$1"
    for place in 0 1 2 3 4 5 6 7 8 9; do
        letter="\\x$(printf %x $((65 + place)))"
        # length 1, the name, 19 zeros, score 0, check word = the first name byte
        {
            printf '\x01%b' "$letter"
            head -c 19 /dev/zero
            printf '\x00\x00%b\x00' "$letter"
        } >>"$1"
    done
}

# The files a record notes as they were at its start ("# file NAME HEX"), made in folder $2.
window_start_files() {
    local name hex
    grep '^# file ' "$1" | while read -r _ _ name hex; do
        printf '%b' "$(printf '%s' "$hex" | sed 's/../\\x&/g')" >"$2/$name"
    done
}

# The headless replay of record $2 in the new folder $1 with the game of folder $3: the
# folder gets the data files and the record's start files; the replay's trace, output and
# exit status stay in it (trace, out, err, status).
window_replay() {
    local dir=$1 record=$2 game=$3
    window_game_dir "$dir" "$game" && rm "$dir/SOUNDS.CFG"
    window_start_files "$record" "$dir"
    (cd "$dir" && KVRA_HOST=headless KVRA_KEYS="$record" KVRA_TRACE="$dir/trace" \
        "$game/kvra" </dev/null >"$dir/out" 2>"$dir/err"; echo $? >"$dir/status")
}

# The lamp keys of a game among the key codes read ($1): the codes between the head $2 and
# the tail $3 must all be lamp keys, the codes of $4; prints how many there are, or what is
# wrong (and fails).
window_game_keys() {
    local keys=$1 head=$2 tail=$3 lamps=" $4 " count=0 k
    case "$keys" in "$head"*"$tail") ;; *) echo "the keys read were not as expected: $keys"; return 1 ;; esac
    keys=${keys#"$head"}
    for k in ${keys%"$tail"}; do
        case "$lamps" in *" $k "*) count=$((count + 1)) ;; *) echo "a key $k in the game"; return 1 ;; esac
    done
    echo "$count"
}

# The trace's key, module-*, tone and exit events: "MS EVENT" lines.
window_events() {
    grep -E '^[0-9]+ (key|module-[a-z]+|tone|exit) ' "$1"
}

# Compares a window run's events ($1, its trace) with its replay's ($2): the same events in
# the same order, each in the window no earlier than in the replay (the replay runs at the
# program's time, the window at the host's a little after it) and at most $3 ms later.
# Prints the largest lag.
window_same_events() {
    local slack=$3
    if ! diff <(window_events "$1" | cut -d' ' -f2-) <(window_events "$2" | cut -d' ' -f2-) \
        >/dev/null; then
        echo "the replay's events differ from the window's:"
        diff <(window_events "$1" | cut -d' ' -f2-) <(window_events "$2" | cut -d' ' -f2-) | head -20
        return 1
    fi
    paste -d' ' <(window_events "$1" | cut -d' ' -f1) <(window_events "$2") | awk -v slack="$slack" '
        { lag = $1 - $2; if (lag > most) most = lag
          if (lag < 0 || lag > slack) { print "at " $2 " ms the replay has " $3 " " $4 ", the window " lag " ms later"; bad = 1 } }
        END { print "largest lag of the window behind the replay: " most + 0 " ms"; exit bad }'
}
