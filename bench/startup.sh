#!/usr/bin/env bash
# Start-up time of the client: from the start of the orvan-b2b process to the login
# window mapped on the screen, against the stand-in server on free ports, on a
# virtual display of its own (Xvfb). The computer is bound to the dealer BAYI, so
# the start goes through the computer check as on a dealer's machine. One warm-up
# start, then N timed starts (file cache warm); prints each and the median.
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
for program in Xvfb xdotool; do
    command -v $program >/dev/null || { echo "$program is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
standin_pid=
client_pid=
finish() {
    for pid in $client_pid $standin_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# A display the X server picks itself among the free ones.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" \
    >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
# The number is written before the server takes clients: wait until it answers.
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done

"$standin" --db "$work/standin.db" --stocks 300 create-db >/dev/null 2>&1
"$standin" --db "$work/standin.db" bind BENCH-START-PC BAYI >/dev/null 2>&1
"$standin" --db "$work/standin.db" --port 0 --web-port 0 --quiet >"$work/standin.log" 2>&1 &
standin_pid=$!
ports=
for _ in $(seq 200); do
    ports=$(sed -n 's/.*application server on [^:]*:\([0-9]*\), web and download server on '`
            `'[^:]*:\([0-9]*\),.*/\1 \2/p' "$work/standin.log")
    [ -n "$ports" ] && break
    sleep 0.05
done
[ -n "$ports" ] || { echo "the stand-in did not start" >&2; exit 1; }
read -r port web_port <<<"$ports"

# The client reads the computer ID from a device tree of its own.
mkdir -p "$work/sys/block/vda" "$work/home/Documents"
echo BENCH-START-PC >"$work/sys/block/vda/serial"
echo 0 >"$work/sys/block/vda/removable"
export ORVAN_APP_SERVER_HOST=127.0.0.1 ORVAN_APP_SERVER_PORT=$port
export ORVAN_WEB_SERVER_BASE=http://127.0.0.1:$web_port/
export ORVAN_FIRM_SITE_HOST=127.0.0.1:$web_port ORVAN_DOWNLOAD_BASE=http://127.0.0.1:$web_port
export ORVAN_TEST_SYSFS_ROOT=$work/sys HOME=$work/home XDG_RUNTIME_DIR=$work
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export QT_QPA_PLATFORM=xcb

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Milliseconds from the start of the process to the login window mapped.
one_start() {
    local start mapped
    start=$(now_ms)
    "$client" >"$work/client.log" 2>&1 &
    client_pid=$!
    while ! xdotool search --onlyvisible --name '^Orvan Otomotiv B2B$' >/dev/null 2>&1; do
        if ! kill -0 "$client_pid" 2>/dev/null; then
            echo "the client ended before its login window showed:" >&2
            cat "$work/client.log" >&2
            exit 1
        fi
        if [ $(( $(now_ms) - start )) -gt 60000 ]; then
            echo "no login window after 60 s" >&2
            exit 1
        fi
        sleep 0.005
    done
    mapped=$(now_ms)
    kill "$client_pid"
    wait "$client_pid" 2>/dev/null || true
    client_pid=
    echo $(( mapped - start ))
}

ms=$(one_start)
echo "warm-up start: $ms ms to the login window"
times=()
for run in $(seq "$runs"); do
    ms=$(one_start)
    times+=("$ms")
    echo "run $run: $ms ms to the login window"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median of $runs starts: start of the process -> login window mapped" \
     "${sorted[$(( runs / 2 ))]} ms (min ${sorted[0]}, max ${sorted[$(( runs - 1 ))]})"
