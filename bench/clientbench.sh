# Shared by the benchmarks that run the real client (sourced, not run): a work
# folder cleaned on exit with the processes started in it, the stand-in server
# with a fresh demo database bound to one computer, and the client's environment.
#
# Set before sourcing: standin (the stand-in program).

for program in Xvfb xdotool; do
    command -v $program >/dev/null || { echo "$program is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
standin_pid=
client_pid=
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
finish() {
    stop "$client_pid"
    stop "$standin_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "$*" >&2
    exit 1
}

# start_standin COMPUTER_ID: the stand-in on free ports with the computer bound to
# the dealer BAYI; sets port and web_port and the client's environment.
start_standin() {
    local computer=$1 ports= deadline=$(( SECONDS + 30 ))
    "$standin" --db "$work/standin.db" --stocks 300 create-db >/dev/null 2>&1
    "$standin" --db "$work/standin.db" bind "$computer" BAYI >/dev/null 2>&1
    "$standin" --db "$work/standin.db" --port 0 --web-port 0 --quiet >"$work/standin.log" 2>&1 &
    standin_pid=$!
    while [ -z "$ports" ]; do
        kill -0 "$standin_pid" 2>/dev/null && [ $SECONDS -lt $deadline ] \
            || { cat "$work/standin.log" >&2; fail "the stand-in did not start"; }
        sleep 0.05
        ports=$(sed -n 's/.*application server on [^:]*:\([0-9]*\), web and download server on '`
                `'[^:]*:\([0-9]*\),.*/\1 \2/p' "$work/standin.log")
    done
    read -r port web_port <<<"$ports"

    # The client reads the computer ID from a device tree of its own.
    mkdir -p "$work/sys/block/vda"
    echo "$computer" >"$work/sys/block/vda/serial"
    echo 0 >"$work/sys/block/vda/removable"
    export ORVAN_APP_SERVER_HOST=127.0.0.1 ORVAN_APP_SERVER_PORT=$port
    export ORVAN_WEB_SERVER_BASE=http://127.0.0.1:$web_port/
    export ORVAN_FIRM_SITE_HOST=127.0.0.1:$web_port ORVAN_DOWNLOAD_BASE=http://127.0.0.1:$web_port
    export ORVAN_TEST_SYSFS_ROOT=$work/sys HOME=$work/home XDG_RUNTIME_DIR=$work
    export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
    export QT_QPA_PLATFORM=xcb
}
