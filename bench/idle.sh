#!/usr/bin/env bash
# The client at rest: processor time of the client over a quiet minute after the
# login, with the news line scrolling, on a virtual display (Xvfb) against the
# stand-in server. The dealer BAYI logs in with the keyboard, the opening
# advertisements are closed with Escape, the window is left alone for a few
# seconds to settle, then /proc/PID/stat is read at the start and the end of the
# measured time. Prints the share of one core and the wake-ups of the process
# (context switches of all its threads) per second.
#
#   bench/idle.sh [--seconds 60] [--client build/orvan-b2b]
#                 [--standin build/standin/orvan-standin]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
client=$root/build/orvan-b2b
standin=$root/build/standin/orvan-standin
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --client) client=$2; shift 2 ;;
        --standin) standin=$2; shift 2 ;;
        -h|--help) sed -n '2,/^$/s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
. "$root/bench/clientbench.sh"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
deadline=$(( SECONDS + 30 ))
until [ -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null && [ $SECONDS -lt $deadline ] || fail "Xvfb did not start"
    sleep 0.05
done
export DISPLAY=:$(sed -n 1p "$work/display")

start_standin BENCH-IDLE-PC
mkdir -p "$work/home/Documents"

wait_window() {
    local title=$1 window deadline=$(( SECONDS + 60 ))
    while :; do
        window=$(xdotool search --onlyvisible --pid "$client_pid" --name "$title" \
                 2>/dev/null || true)
        [ -n "$window" ] && { echo "${window%%$'\n'*}"; return 0; }
        kill -0 "$client_pid" 2>/dev/null || { cat "$work/client.log" >&2; return 1; }
        [ $SECONDS -lt $deadline ] || { echo "no window \"$title\"" >&2; return 1; }
        sleep 0.05
    done
}

"$client" >"$work/client.log" 2>&1 &
client_pid=$!
login=$(wait_window '^Orvan Otomotiv B2B$') || exit 1
xdotool windowfocus --sync "$login"
xdotool type --delay 20 BAYI
xdotool key Tab
xdotool type --delay 20 1234
xdotool key Return
main=$(wait_window '^Orvan Otomotiv B2B Program') || exit 1
# The opening advertisements, when the start-up shows them.
for _ in 1 2 3 4 5 6; do
    sleep 1
    xdotool key Escape
done
sleep 5

# ticks: user and system time of the process, in clock ticks (fields 14 and 15).
ticks() {
    awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$client_pid/stat"
}
# switches: voluntary and involuntary context switches of all threads.
switches() {
    cat /proc/$client_pid/task/*/status 2>/dev/null \
        | awk '/ctxt_switches/ { n += $2 } END { print n }'
}
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(switches)
start_ns=$(date +%s%N)
sleep "$seconds"
t1=$(ticks)
s1=$(switches)
end_ns=$(date +%s%N)
kill -0 "$client_pid" 2>/dev/null || fail "the client ended during the measurement"
awk -v t=$(( t1 - t0 )) -v hz="$hz" -v ns=$(( end_ns - start_ns )) -v s=$(( s1 - s0 )) \
    'BEGIN {
        wall = ns / 1e9
        printf "idle after login with the news line scrolling, %.0f s: %.2f %% of a core" \
               " (%d ticks of 1/%d s)\n", wall, 100 * t / hz / wall, t, hz
        printf "wake-ups of the process: %.1f per second\n", s / wall
    }'
