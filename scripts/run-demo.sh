#!/usr/bin/env bash
# Sets up, builds, starts the stand-in servers with demo data and opens the
# client against them. Stop with Ctrl+C (the stand-in stops with the client).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/orvan-standin
mkdir -p "$data_dir"
db="$data_dir/demo.db"
standin=build/standin/orvan-standin
user=${ORVAN_DEMO_USER:-bayi}

if [ -x "$standin" ]; then
    "$standin" --db "$db" bind-local "$user"
    echo
    echo "Demo users (this computer now logs in as ${user^^}):"
    "$standin" --db "$db" users
    echo "Another user: ORVAN_DEMO_USER=SATICI bash scripts/run-demo.sh"
    echo
    log="$data_dir/standin.log"
    "$standin" --db "$db" --quiet >"$log" 2>&1 &
    standin_pid=$!
    trap 'kill $standin_pid 2>/dev/null || true' EXIT
    # The client starts once the servers listen (the stand-in says so).
    until grep -q "application server on" "$log"; do
        kill -0 "$standin_pid" 2>/dev/null || { cat "$log"; exit 1; }
        sleep 0.1
    done
    cat "$log"
else
    echo "The stand-in servers are not built; starting the client alone."
fi

# Turkish number and date formats, as the dealers have them.
export LANG=${ORVAN_DEMO_LANG:-tr_TR.UTF-8}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client on a virtual display (Xvfb)."
    xvfb-run -a -s "-screen 0 1920x1080x24" build/orvan-b2b
    exit
fi
build/orvan-b2b
