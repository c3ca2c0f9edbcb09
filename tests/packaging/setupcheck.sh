#!/usr/bin/env bash
# After the setup, nothing of scripts/packages.txt is missing: a name that is only
# provided by another package is never reported installed and would make every
# run of the setup install again, as root.
set -euo pipefail
source_dir=$1
missing=$(bash "$source_dir/scripts/missing-packages.sh")
if [ -n "$missing" ]; then
    echo "not installed after the setup (or not a real package name):" $missing
    exit 1
fi
echo "every package of scripts/packages.txt is installed"
