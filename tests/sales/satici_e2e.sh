#!/usr/bin/env bash
# End to end: a salesperson logs in to the real program against the stand-in
# server on a virtual display, the customer selection appears, a customer is
# found by code and chosen, the main window's header shows that customer, and a
# basket line added from the stock list belongs to that customer on the server.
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
fail() {
    import -window root "$artifacts/e2e-satici-failed.png" 2>/dev/null || true
    echo "$1"
    cat "$work/client.log" 2>/dev/null || true
    exit 1
}

exec 5<> "$work/display"
Xvfb -displayfd 5 -screen 0 1600x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

# The stand-in on free ports; the program's own device tree is bound to SATICI.
mkdir -p "$work/sys/block/vda"
echo "E2E-SATICI-PC" > "$work/sys/block/vda/serial"
echo 0 > "$work/sys/block/vda/removable"
db="$work/standin.db"
"$standin" --db "$db" --stocks 300 bind E2E-SATICI-PC SATICI > /dev/null 2>&1
: > "$work/standin.out"
"$standin" --db "$db" --port 0 --web-port 0 --quiet > "$work/standin.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/.*application server on [^:]*:\([0-9]*\).*/\1/p' "$work/standin.out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in did not start"; cat "$work/standin.out"; exit 1; }

# Customer 1 belongs to the salesperson; nothing of the salesperson is in its basket.
carino=1
cari=$(sqlite3 "$db" "SELECT cariadi FROM cari WHERE carino = $carino")
before=$(sqlite3 "$db" "SELECT count(*) FROM sepet WHERE carino = $carino AND veren = 'SATICI'")
[ "$before" = 0 ] || { echo "unexpected basket lines of the salesperson"; exit 1; }

export ORVAN_APP_SERVER_HOST=127.0.0.1 ORVAN_APP_SERVER_PORT=$port
export XDG_CONFIG_HOME="$work/config" XDG_DOCUMENTS_DIR="$work/docs" LANG=tr_TR.UTF-8
export ORVAN_TEST_SYSFS_ROOT="$work/sys"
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
# Clicks at a point of a window (without a window manager the keyboard follows
# the pointer).
click_in() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
    sleep 0.3
}

wait_for_window "^Orvan Otomotiv B2B$" || fail "no login window"
login=$(xdotool search --onlyvisible --name "^Orvan Otomotiv B2B$" | head -n1)
click_in "$login" 180 315
xdotool type --delay 30 "satici"
xdotool key Return
xdotool type --delay 30 "1234"
xdotool key Return

# The customer selection: search the customer by its code and choose it.
wait_for_window "^Cari Se" || fail "no customer selection"
secim=$(xdotool search --onlyvisible --name "^Cari Se" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$secim")"
sleep 0.5
click_in "$secim" 200 75
xdotool type --delay 30 "120.01.100$carino"
xdotool key Return
sleep 1
import -window root "$artifacts/e2e-satici-secim.png"
click_in "$secim" 60 $((HEIGHT - 25))

wait_for_window "^Orvan Otomotiv B2B Program" || fail "the main window did not appear"
kill -0 "$client_pid" || fail "the program ended"
sleep 3   # the start-up refresh fills the header
ana=$(xdotool search --onlyvisible --name "^Orvan Otomotiv B2B Program" | head -n1)
import -window root "$artifacts/e2e-satici-ana.png"

# A stock search, the first row's line dialog, Enter in the quantity box.
click_in "$ana" 200 165
xdotool type --delay 30 "FREN"
xdotool key Return
sleep 2
xdotool mousemove --window "$ana" 500 303 click --repeat 2 --delay 80 1
wait_for_window "^Sepete Ekle$" || fail "no stock line dialog"
sleep 0.5
dialog=$(xdotool search --onlyvisible --name "^Sepete Ekle$" | head -n1)
xdotool mousemove --window "$dialog" 275 300
xdotool key Return
sleep 2
import -window root "$artifacts/e2e-satici-sepet.png"

after=$(sqlite3 "$db" "SELECT count(*) FROM sepet WHERE carino = $carino AND veren = 'SATICI'")
[ "$after" = 1 ] || fail "the basket line is not the chosen customer's (lines: $after)"
echo "SATICI chose $cari; the basket line belongs to customer $carino"

# "Başka Cari Seç": another customer of the salesperson; the header, basket and
# stock list follow it.
click_in "$ana" 512 165
wait_for_window "^Cari Se" || fail "no customer selection from the main window"
secim=$(xdotool search --onlyvisible --name "^Cari Se" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$secim")"
click_in "$secim" 200 75
xdotool type --delay 30 "120.01.1004"
xdotool key Return
sleep 1
click_in "$secim" 60 $((HEIGHT - 25))
sleep 2
import -window root "$artifacts/e2e-satici-baska-cari.png"

# "Raporlar" from the menu, the day's received orders.
click_in "$ana" 1585 50
sleep 0.5
xdotool key Up Return
wait_for_window "^Raporlar" || fail "no report window"
rapor=$(xdotool search --onlyvisible --name "^Raporlar" | head -n1)
click_in "$rapor" 440 18
sleep 2
import -window root "$artifacts/e2e-satici-raporlar.png"
