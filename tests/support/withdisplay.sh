#!/usr/bin/env bash
# Runs a command on a virtual display of its own and returns its exit code:
#   withdisplay.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENTS...]
# The X server picks a free display number itself (-displayfd) and writes it
# once it takes clients, so two tests started at the same moment never share or
# race for a number (as with a number chosen beforehand, or xvfb-run -a).
set -euo pipefail
screen=$1
shift
work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
deadline=$(( SECONDS + 60 ))
until [ -s "$work/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        cat "$work/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
exec 3>&-
export DISPLAY=":$(sed -n 1p "$work/display")"
status=0
"$@" || status=$?
exit $status
