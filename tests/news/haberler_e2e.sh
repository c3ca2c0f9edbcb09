#!/usr/bin/env bash
# End to end: the real program against the stand-in server on a virtual display.
# After the dealer's login the opening advertisements come up over the main
# window and Escape closes them; then "Mail Gönder" from the menu sends a mail
# of three lines, which the stand-in keeps in its outbox with the text in
# comma-text form. Screenshots go to the artifacts.
# Arguments: <orvan-b2b> <orvan-standin> <artifacts folder>
set -euo pipefail
client=$1
standin=$2
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvan-haberler.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

exec 5<> "$work/display"
Xvfb -displayfd 5 -screen 0 1600x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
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

fail() {
    import -window root "$artifacts/e2e-haberler-failed.png" 2>/dev/null || true
    echo "$1"; cat "$work/client.log"; exit 1
}
# Visible windows of the program.
windows() { xdotool search --onlyvisible --pid "$client_pid" 2>/dev/null | wc -l; }
advert_open() { [ "$(windows)" -ge 2 ]; }
advert_closed() { [ "$(windows)" -eq 1 ]; }
wait_for() {   # <what> <command...>
    local what=$1; shift
    for _ in $(seq 150); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "$what"
}
named() { xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; }

wait_for "no login window" named "^Orvan Otomotiv B2B$"
login=$(xdotool search --onlyvisible --name "^Orvan Otomotiv B2B$" | head -n1)
xdotool mousemove --window "$login" 180 315 click 1
sleep 0.3
xdotool type --delay 30 "bayi"
xdotool key Return
xdotool type --delay 30 "1234"
xdotool key Return
wait_for "the main window did not appear" named "^Orvan Otomotiv B2B Program"

# The opening advertisements: a second window over the main window.
wait_for "no opening advertisements" advert_open
sleep 1.5   # the first picture arrives
import -window root "$artifacts/e2e-haberler-reklam.png"
xdotool key Escape
wait_for "Escape did not close the advertisements" advert_closed

# "Mail Gönder" from the menu button at the right end of the header.
xdotool mousemove 1563 49 click 1
sleep 0.5
xdotool mousemove 1447 96 click 1
wait_for "no mail window" named "^Mail G"
xdotool type --delay 20 "Iade talebi"
xdotool key Tab
xdotool type --delay 20 "Merhaba"
xdotool key Return Return
xdotool type --delay 20 "Fren balatasi, 2 adet"
xdotool key Tab space
outbox() {
    python3 - "$work/standin.db" <<'PY'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT bilgisayarid, baslik, konu FROM giden_posta WHERE tur = 'mail'").fetchall()
print("|".join(rows[0]) if rows else "")
PY
}
sent() { [ -n "$(outbox)" ]; }
wait_for "the mail did not reach the server" sent
import -window root "$artifacts/e2e-haberler-mail.png"
expected='E2E-TEST-PC|Iade talebi|Merhaba,,"Fren balatasi, 2 adet"'
[ "$(outbox)" = "$expected" ] || fail "the server got: $(outbox)"
echo "advertisements shown and closed; mail sent as: $expected"
