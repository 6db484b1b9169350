#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The installed game: `make install`'s files in a scratch root (DESTDIR), the desktop entry,
# metainfo and icons checked by their validators, and the kvra launcher run headless: the
# first start makes the user's game folder and runs setup first, the second goes straight
# to the game, records land in the user's folder and never in the share folder, and every
# failure (a missing data file, a home that cannot be written, a link that cannot be made,
# a bad option) ends with one message, a non-zero exit and no half-made folder. Last, the
# uninstall takes every file away again.
# Arguments: the game folder, the build folder.
set -u
game=$1 build=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-launcher-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The unprivileged user of the read-only home case must reach the installed files.
chmod 755 "$work"
unset KVRA_HOST KVRA_KEYS KVRA_TRACE KVRA_CARDS BLASTER ULTRASND XDG_DATA_HOME XDG_CONFIG_HOME
# No display: the launcher's messages stay on standard error here (launcher_window.sh shows
# them in their windows).
unset DISPLAY WAYLAND_DISPLAY

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
check() {  # description, then the command that must succeed
    local what=$1
    shift
    "$@" || fail "$what"
}

root=$work/root
# A folder that was there before the install, which the uninstall must leave.
mkdir -p "$root/usr/share/applications"
if ! bash "$here/scripts/install.sh" install "$build" /usr "$root" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: make install's script"
    exit 1
fi
kvra=$root/usr/bin/kvra
share=$root/usr/share/kvra
data_files=(PICT.1 PICT.2 PICT.3 PICT.5 PICT.6 PICT.7 PICT.8 SND.1 SND.2 SONG.1 SONG.2 SONG.3 SONG.4)

# ---- What is installed ---------------------------------------------------------------------
for f in bin/kvra bin/kvra-setup lib/kvra/kvra lib/kvra/setup lib/kvra/message share/man/man6/kvra.6 \
    share/man/man6/kvra-setup.6; do
    [ -e "$root/usr/$f" ] || fail "not installed: $f"
done
for f in "${data_files[@]}"; do
    cmp -s "$share/$f" "$game/$f" || fail "the installed $f differs from the game folder's"
done
check "the desktop entry is valid" \
    desktop-file-validate "$root/usr/share/applications/fi.kvarton.kvra.desktop"
check "the metainfo is valid" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/fi.kvarton.kvra.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/fi.kvarton.kvra.png
    # The PNG header: the signature, then width and height as 32-bit big-endian numbers.
    header=$(od -An -tx1 -N24 "$icon" 2>/dev/null | tr -d ' \n')
    printf -v want '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size"
    [ "$header" = "$want" ] || fail "the ${size}x${size} icon is not a ${size}x${size} PNG"
done

# ---- Runs of the launcher ------------------------------------------------------------------
no_sound=$(printf '\x04\x00\x01\x00\xff\xff\xff\xff\xff\xff\x44\xac\x00\x00' | od -An -tx1)
# The same script serves setup (Enter takes No Sound, the only card with KVRA_CARDS=none)
# and then the game (the Enter falls into the intro; the menu is left through LOPETA).
cat >"$work/script" <<'EOF'
key Enter
until-dac 16 0 0 63 30000
wait 200
key Down
key Down
key Right
key Enter
EOF
launch() {  # HOME, then the launcher's arguments; output in $work/out and $work/err
    local home=$1
    shift
    HOME=$home KVRA_HOST=headless KVRA_KEYS=$work/script KVRA_CARDS=none \
        timeout 120 "$@" </dev/null >"$work/out" 2>"$work/err"
}
listing() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '; }
share_before=$(listing "$share")

home=$work/home
mkdir "$home"
launch "$home" "$kvra"
status=$?
folder=$home/.local/share/kvra
[ $status -eq 0 ] || fail "first run: exit status $status: $(cat "$work/err")"
grep -q "^Kalvo äänien asennus" "$work/out" || fail "first run: setup did not run first"
grep -q "^Kalvo Valley Reactor Alert" "$work/out" || fail "first run: the game did not start"
[ "$(sed -n 2p "$work/out" | tr -d '\r')" = "Uudet asetukset tallennettu." ] ||
    fail "first run: setup did not save: $(head -3 "$work/out")"
[ "$(od -An -tx1 "$folder/SOUNDS.CFG" 2>/dev/null)" = "$no_sound" ] ||
    fail "first run: SOUNDS.CFG is not the No Sound choice"
for f in "${data_files[@]}"; do
    [ "$(readlink "$folder/$f")" = "$share/$f" ] || fail "first run: $f is not linked"
done
for f in KVRA.HI KEYS; do
    { [ -f "$folder/$f" ] && [ ! -L "$folder/$f" ]; } || fail "first run: no $f of the user's own"
done
[ "$(listing "$share")" = "$share_before" ] || fail "first run: the share folder changed"
keys_before=$(od -An -tx1 "$folder/KEYS")

launch "$home" "$kvra"
status=$?
[ $status -eq 0 ] || fail "second run: exit status $status: $(cat "$work/err")"
grep -q "äänien asennus" "$work/out" && fail "second run: setup ran again"
grep -q "^Kalvo Valley Reactor Alert" "$work/out" || fail "second run: the game did not start"
[ "$(od -An -tx1 "$folder/KEYS")" = "$keys_before" ] || fail "second run: KEYS changed"

# kvra-setup runs the setup alone, in the same folder.
launch "$home" "$root/usr/bin/kvra-setup"
grep -q "^Kalvo äänien asennus" "$work/out" || fail "kvra-setup: setup did not run"
grep -q "Reactor Alert" "$work/out" && fail "kvra-setup: the game started"

# A stale link (an older installation) is renewed, a missing one made again, the player's
# own copy of a file kept, the records left alone.
ln -sfn /nowhere/PICT.2 "$folder/PICT.2"
rm "$folder/PICT.3"
rm "$folder/SND.1" && cp "$share/SND.1" "$folder/SND.1"
launch "$home" "$kvra"
[ "$(readlink "$folder/PICT.2")" = "$share/PICT.2" ] || fail "repair: the stale link stayed"
[ "$(readlink "$folder/PICT.3")" = "$share/PICT.3" ] || fail "repair: the missing link stayed"
{ [ -f "$folder/SND.1" ] && [ ! -L "$folder/SND.1" ]; } || fail "repair: the player's copy was replaced"
[ "$(od -An -tx1 "$folder/SOUNDS.CFG")" = "$no_sound" ] || fail "repair: SOUNDS.CFG changed"

# XDG_DATA_HOME chooses where the folder is.
XDG_DATA_HOME=$work/xdg launch "$work/nohome" "$kvra"
[ -f "$work/xdg/kvra/SOUNDS.CFG" ] || fail "XDG_DATA_HOME: no game folder there"
[ -e "$work/nohome" ] && fail "XDG_DATA_HOME: something was made in HOME"

# ---- Failures: one line, non-zero, nothing half-made -----------------------------------------
expect_failure() {  # description, the status wanted, a text the message holds, the folder
    local what=$1 want=$2 text=$3 made=$4
    [ "$status" -eq "$want" ] || fail "$what: exit status $status, not $want"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line: $(cat "$work/err")"
    grep -qF -- "$text" "$work/err" || fail "$what: the message lacks '$text': $(cat "$work/err")"
    [ -s "$work/out" ] && fail "$what: something on standard output: $(cat "$work/out")"
    [ -e "$made" ] && fail "$what: $made was made"
    compgen -G "$(dirname "$made")/.kvra-new*" >/dev/null && fail "$what: a temporary folder stayed"
}

launch "$work/bad-option" "$kvra" --scale 0
status=$?
expect_failure "a bad option" 2 "--scale takes a whole number" "$work/bad-option/.local/share/kvra"

launch "$work/version" "$kvra" --version
grep -q "^kvra (Kalvo Valley Reactor Alert) " "$work/out" || fail "--version: $(cat "$work/out")"
[ -e "$work/version" ] && fail "--version made a game folder"

# kvra-setup goes by that name, and makes no game folder to say it.
launch "$work/setup-version" "$root/usr/bin/kvra-setup" --version
grep -q "^kvra-setup (Kalvo Valley Reactor Alert) " "$work/out" ||
    fail "kvra-setup --version: $(cat "$work/out")"
launch "$work/setup-version" "$root/usr/bin/kvra-setup" --help
grep -q "^Usage: kvra-setup \[OPTION\]" "$work/out" || fail "kvra-setup --help: $(head -1 "$work/out")"
launch "$work/setup-version" "$root/usr/bin/kvra-setup" --bogus
status=$?
expect_failure "a bad option of kvra-setup" 2 "kvra-setup: unknown option '--bogus'" \
    "$work/setup-version/.local/share/kvra"
[ -e "$work/setup-version" ] && fail "kvra-setup's options made a game folder"

broken=$work/broken
cp -a "$root" "$broken"
rm "$broken/usr/share/kvra/PICT.3"
launch "$work/home-broken" "$broken/usr/bin/kvra"
status=$?
expect_failure "a missing data file" 1 "the data file $broken/usr/share/kvra/PICT.3 is missing" \
    "$work/home-broken/.local/share/kvra"

# A link that cannot be made half-way through (as on a full disk): ln and cp fail for PICT.7.
mkdir "$work/failing"
for tool in ln cp; do
    real=$(command -v $tool)
    printf '#!/bin/sh\ncase "$*" in *PICT.7*) echo "%s: No space left on device" >&2; exit 1 ;; esac\nexec %s "$@"\n' \
        "$tool" "$real" >"$work/failing/$tool"
    chmod +x "$work/failing/$tool"
done
mkdir -p "$work/home-full/.local/share"
PATH=$work/failing:$PATH launch "$work/home-full" "$kvra"
status=$?
expect_failure "a full disk" 1 "No space left on device" "$work/home-full/.local/share/kvra"

# A home that cannot be written, as a user for whom that holds (the superuser writes anyway).
mkdir -p "$work/home-ro"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$work/home-ro"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
chmod 555 "$work/home-ro"
HOME=$work/home-ro KVRA_HOST=headless KVRA_KEYS=$work/script KVRA_CARDS=none \
    timeout 60 "${as_user[@]}" "$kvra" </dev/null >"$work/out" 2>"$work/err"
status=$?
expect_failure "a read-only home" 1 "cannot make the game folder" "$work/home-ro/.local"

# Something else in the folder's place.
mkdir -p "$work/home-file/.local/share" && echo x >"$work/home-file/.local/share/kvra"
launch "$work/home-file" "$kvra"
status=$?
{ [ $status -eq 1 ] && grep -q "is in the way of the game folder" "$work/err"; } ||
    fail "a file in the folder's place: status $status: $(cat "$work/err")"
[ "$(cat "$work/home-file/.local/share/kvra")" = x ] || fail "the file in the way was changed"

# ---- Uninstall ---------------------------------------------------------------------------------
bash "$here/scripts/install.sh" uninstall "$build" /usr "$root" >/dev/null || fail "uninstall failed"
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "uninstall left: $left"
# The folders the install made are gone; the one that was there before stays.
left=$(cd "$root" && find . -mindepth 1 -type d | sort | tr '\n' ' ')
[ "$left" = "./usr ./usr/share ./usr/share/applications " ] || fail "uninstall left the folders: $left"
[ -f "$folder/KVRA.HI" ] || fail "uninstall touched the player's records"

[ $failed -eq 0 ] && echo "launcher: install, first and second start, repairs, failures, uninstall all fine"
exit $failed
