# Sourced by the scripts that need an X server of their own (the window benches and tests):
# Xvfb on a free display, without a window manager.
#   start_xvfb WxH   starts it with one screen of that size; sets DISPLAY and xvfb_pid
#   stop_xvfb        stops it again (also safe when it never started)
start_xvfb() {
    local file
    file=$(mktemp /tmp/kvra-xvfb-XXXXXX)
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$file" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$file" ] && break
        sleep 0.05
    done
    if [ ! -s "$file" ]; then
        rm -f "$file"
        stop_xvfb
        return 1
    fi
    export DISPLAY=:$(head -1 "$file")
    rm -f "$file"
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}
