#!/usr/bin/env bash
# End to end: the real program against the stand-in server on a virtual display.
# A dealer types the name and password into the login window; the main window
# must appear with the dealer in its header. Screenshots go to the artifacts.
# Arguments: <orvan-b2b> <orvan-standin> <artifacts folder>
set -euo pipefail
client=$1
standin=$2
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
exec 5<> "$work/display"
Xvfb -displayfd 5 -screen 0 1600x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

# The stand-in on free ports. The program reads a device tree of our own whose
# disk serial is bound to the demo dealer, whatever this machine reports.
mkdir -p "$work/sys/block/vda"
echo "E2E-TEST-PC" > "$work/sys/block/vda/serial"
echo 0 > "$work/sys/block/vda/removable"
"$standin" --db "$work/standin.db" --stocks 300 bind E2E-TEST-PC BAYI > /dev/null 2>&1
"$standin" --db "$work/standin.db" --port 0 --web-port 0 --quiet > "$work/standin.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/.*application server on [^:]*:\([0-9]*\).*/\1/p' "$work/standin.out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in did not start"; cat "$work/standin.out"; exit 1; }

export ORVAN_APP_SERVER_HOST=127.0.0.1 ORVAN_APP_SERVER_PORT=$port
export XDG_CONFIG_HOME="$work/config" LANG=tr_TR.UTF-8 ORVAN_TEST_SYSFS_ROOT="$work/sys"
"$client" > "$work/client.log" 2>&1 &
client_pid=$!
pids+=($client_pid)

wait_for_window() {
    for _ in $(seq 150); do
        if xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

wait_for_window "^Orvan Otomotiv B2B$" || { echo "no login window"; cat "$work/client.log"; exit 1; }
login=$(xdotool search --onlyvisible --name "^Orvan Otomotiv B2B$" | head -n1)
# Without a window manager the keyboard follows the pointer: click the name box.
xdotool mousemove --window "$login" 180 315 click 1
sleep 0.3
xdotool type --delay 30 "bayi"
xdotool key Return
xdotool type --delay 30 "1234"
import -window root "$artifacts/e2e-login.png" 2>/dev/null || true
xdotool key Return

if ! wait_for_window "^Orvan Otomotiv B2B Program"; then
    import -window root "$artifacts/e2e-failed.png" 2>/dev/null || true
    echo "the main window did not appear"; cat "$work/client.log"; exit 1
fi
kill -0 "$client_pid" || { echo "the program ended"; cat "$work/client.log"; exit 1; }
sleep 3   # the start-up refresh fills the header, banners and badges
import -window root "$artifacts/e2e-main.png"

# The typed name was upper-cased and remembered (the login succeeded).
grep -q "isim=BAYI" "$work/config/Orvan/ayar.ini" || { echo "no remembered login"; exit 1; }
echo "logged in as BAYI; screenshots in $artifacts"
