#!/usr/bin/env bash
# Runs one end-to-end scenario in a session bus of its own (the accessibility
# bus of the run lives there). Arguments: <scenario.py> <orvan-b2b> <orvan-standin>
# <artifacts folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
exec dbus-run-session -- /usr/bin/python3 "$@"
