#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root or through sudo) and builds
# everything into ./build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd="sudo"
fi

mapfile -t wanted < <(grep -v '^\s*#' scripts/packages.txt | grep -v '^\s*$')
mapfile -t missing < <(bash scripts/missing-packages.sh)
# A machine that has everything is left alone (no root asked for); CI always
# installs afresh.
if [ "${#missing[@]}" -gt 0 ] || [ "${CI:-}" = "true" ]; then
    $sudo_cmd apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${wanted[@]}"
fi

build_type=${BUILD_TYPE:-RelWithDebInfo}
# The trial and test build keeps the stand-in's demo update key and may be
# packed (the package tests do); a wholesaler's build names its own key.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DORVAN_DEMO_PACKAGE=ON
cmake --build build -j"$(nproc)"
