#!/usr/bin/env bash
# Start-up time of the client against the stand-in server on free ports, each
# start on a virtual display of its own (Xvfb). The computer is bound to the
# dealer BAYI, so the start goes through the computer check as on a dealer's
# machine. Two figures per start:
#   - from the start of the orvan-b2b process to the login window mapped;
#   - from pressing "Giriş" (a click on the button, name and password typed) to
#     the main window shown; its first page, the stock list, is part of the
#     window when it maps.
# One warm-up start, then N timed starts (file cache warm); prints each and the
# medians.
#
#   bench/startup.sh [--runs N] [--client build/orvan-b2b]
#                    [--standin build/standin/orvan-standin]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
client=$root/build/orvan-b2b
standin=$root/build/standin/orvan-standin
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --client) client=$2; shift 2 ;;
        --standin) standin=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
. "$root/bench/clientbench.sh"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A display of its own for each start: the X server picks a free number itself
# and writes it once it takes clients (no fixed or guessed number that another
# program may hold or take at the same moment).
new_display() {
    stop "$xvfb_pid"
    xvfb_pid=
    rm -f "$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    local deadline=$(( SECONDS + 30 ))
    until [ -s "$work/display" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
            cat "$work/xvfb.log" >&2
            fail "Xvfb did not start"
        fi
        sleep 0.02
    done
    export DISPLAY=:$(sed -n 1p "$work/display")
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
}

start_standin BENCH-START-PC

# Polls every 5 ms until a visible window of the client has that title; prints
# its id. Fails when the client ends first or after 60 s.
wait_window() {
    local title=$1 start=$2 window
    while :; do
        window=$(xdotool search --onlyvisible --pid "$client_pid" --name "$title" \
                 2>/dev/null || true)
        if [ -n "$window" ]; then
            echo "${window%%$'\n'*}"
            return 0
        fi
        if ! kill -0 "$client_pid" 2>/dev/null; then
            echo "the client ended before a window \"$title\" showed:" >&2
            cat "$work/client.log" >&2
            return 1
        fi
        if [ $(( $(now_ms) - start )) -gt 60000 ]; then
            echo "no window \"$title\" after 60 s" >&2
            return 1
        fi
        sleep 0.005
    done
}

# One start on a new display, with a new home (no remembered login): sets
# start_ms (process start to login window mapped) and login_ms ("Giriş"
# pressed to the main window shown).
start_ms=
login_ms=
one_start() {
    local start mapped login pressed shown
    new_display
    rm -rf "$work/home"
    mkdir -p "$work/home/Documents"
    start=$(now_ms)
    "$client" >"$work/client.log" 2>&1 &
    client_pid=$!
    login=$(wait_window '^Orvan Otomotiv B2B$' "$start") || exit 1
    mapped=$(now_ms)
    start_ms=$(( mapped - start ))

    # The name field has the focus; the password field and "Giriş" are clicked
    # where the fixed-size login window has them.
    xdotool windowfocus --sync "$login"
    xdotool type --delay 1 BAYI
    xdotool mousemove --window "$login" 180 379 click 1
    xdotool type --delay 1 1234
    xdotool mousemove --window "$login" 103 458
    pressed=$(now_ms)
    xdotool click 1
    wait_window '^Orvan Otomotiv B2B Program' "$pressed" >/dev/null || exit 1
    shown=$(now_ms)
    login_ms=$(( shown - pressed ))

    stop "$client_pid"
    client_pid=
}

median() {
    local sorted
    sorted=($(printf '%s\n' "$@" | sort -n))
    echo "${sorted[$(( $# / 2 ))]} ms (min ${sorted[0]}, max ${sorted[$(( $# - 1 ))]})"
}

one_start
echo "warm-up start: $start_ms ms to the login window, $login_ms ms from Giriş to the main" \
     "window"
starts=()
logins=()
for run in $(seq "$runs"); do
    one_start
    starts+=("$start_ms")
    logins+=("$login_ms")
    echo "run $run: $start_ms ms to the login window, $login_ms ms from Giriş to the main window"
done
echo "median of $runs starts: start of the process -> login window mapped" \
     "$(median "${starts[@]}")"
echo "median of $runs logins: Giriş pressed -> main window shown with its first page" \
     "$(median "${logins[@]}")"
