#!/usr/bin/env bash
# End to end: the real program against the stand-in server on a virtual display,
# with a server that expects version 7. After the login the download window
# fetches the installer, starts it with "/silent" (it leaves a line in the
# installer's log) and the program ends with code 0.
# Arguments: <orvan-b2b> <orvan-standin> <artifacts folder>
set -euo pipefail
client=$1
standin=$2
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvan-guncelleme.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

exec 5<> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -p "$work/sys/block/vda"
echo "E2E-TEST-PC" > "$work/sys/block/vda/serial"
echo 0 > "$work/sys/block/vda/removable"
"$standin" --db "$work/standin.db" --stocks 300 bind E2E-TEST-PC BAYI > /dev/null 2>&1
"$standin" --db "$work/standin.db" set-version 7 > /dev/null 2>&1
"$standin" --db "$work/standin.db" --port 0 --web-port 0 --quiet > "$work/standin.out" 2>&1 &
pids+=($!)
port=""
web=""
for _ in $(seq 100); do
    port=$(sed -n 's/.*application server on [^:]*:\([0-9]*\).*/\1/p' "$work/standin.out")
    web=$(sed -n 's/.*download server on [^:]*:\([0-9]*\).*/\1/p' "$work/standin.out")
    [ -n "$port" ] && [ -n "$web" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in did not start"; cat "$work/standin.out"; exit 1; }

export ORVAN_APP_SERVER_HOST=127.0.0.1 ORVAN_APP_SERVER_PORT=$port
export ORVAN_DOWNLOAD_BASE="http://127.0.0.1:$web" ORVAN_WEB_SERVER_BASE="http://127.0.0.1:$web/"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" LANG=tr_TR.UTF-8
export ORVAN_TEST_SYSFS_ROOT="$work/sys"
mkdir -p "$work/data"
echo "an old installer" > "$work/data/OrvanSetup.exe"
"$client" > "$work/client.log" 2>&1 &
client_pid=$!

for _ in $(seq 150); do
    xdotool search --onlyvisible --name "^Orvan Otomotiv B2B$" > /dev/null 2>&1 && break
    sleep 0.1
done
login=$(xdotool search --onlyvisible --name "^Orvan Otomotiv B2B$" | head -n1)
[ -n "$login" ] || { echo "no login window"; cat "$work/client.log"; exit 1; }
xdotool mousemove --window "$login" 180 315 click 1
sleep 0.3
xdotool type --delay 30 "bayi"
xdotool key Return
xdotool type --delay 30 "1234"
xdotool key Return

# The program ends by itself once the installer is started.
status=""
for _ in $(seq 300); do
    if ! kill -0 "$client_pid" 2>/dev/null; then
        wait "$client_pid" && status=0 || status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || { import -window root "$artifacts/e2e-guncelleme-kaldi.png" || true;
                      echo "the program did not end"; cat "$work/client.log"; exit 1; }
[ "$status" = 0 ] || { echo "the program ended with $status"; cat "$work/client.log"; exit 1; }
for _ in $(seq 50); do
    [ -s "$work/data/Orvan/kurulum.log" ] && break
    sleep 0.1
done
grep -q "sessiz kurulum" "$work/data/Orvan/kurulum.log" \
    || { echo "the installer did not run with /silent"; exit 1; }
grep -q "installer stand-in" "$work/data/OrvanSetup.exe" || { echo "old installer kept"; exit 1; }
echo "update downloaded, installer started silently, program ended with 0"
