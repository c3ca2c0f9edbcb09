#!/usr/bin/env bash
# Prints, one a line, the packages of scripts/packages.txt that are not installed
# (nothing when the machine is set up). Every name in the list must be a real
# package: a name only provided by another is never reported installed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

grep -v '^\s*#' "$here/scripts/packages.txt" | grep -v '^\s*$' | while read -r p; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
        echo "$p"
    fi
done
