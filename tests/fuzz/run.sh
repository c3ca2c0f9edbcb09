#!/usr/bin/env bash
# Builds the fuzzers and the sanitizer build of the decoder tests with clang,
# runs the decoder tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then runs every fuzzer for a bounded time, seeded from its corpus here and
# from tests/fixtures.
#
#   bash tests/fuzz/run.sh            # into build-fuzz/, 60 s per fuzzer
#   FUZZ_SECONDS=600 bash tests/fuzz/run.sh
#   FUZZ_TARGETS="jsontable inifile" bash tests/fuzz/run.sh
#
# The test label "fuzz" of the main build runs the same steps one by one:
#   run.sh build TREE [CXX]            configure and build the fuzz tree
#   run.sh fuzz TREE TARGET SECONDS    run one fuzzer
#   run.sh test TREE NAME              run one decoder test built with the sanitizers
#
# New inputs that add coverage are merged back into tests/fuzz/corpus/<target>
# only with FUZZ_KEEP=1, so that the kept corpus stays small and reviewed. An
# input that makes a fuzzer fail is kept as <tree>/crash-<target>-*; once the
# fault is mended it belongs in corpus/<target>, where every run replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

build_tree() {
    local tree=$1 cxx=${2:-clang++}
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" >/dev/null
    cmake --build "$tree" -j"$(nproc)"
}

seeds_for() {
    case "$1" in
    jsontable) echo "$root/tests/fixtures/dataset/all_types_table.json" ;;
    datapacket) echo "$root/tests/fixtures/dataset/all_types_packet.xml" ;;
    marshal) ls "$root"/tests/fixtures/wire/*.json ;;
    *) ;;
    esac
}

# Runs one fuzzer for a number of seconds; fails when it finds a failing input.
fuzz_target() {
    local tree=$1 t=$2 seconds=$3
    local work="$tree/corpus-$t" log="$tree/fuzz-$t.log"
    rm -rf "$work" "$tree"/crash-"$t"-*
    mkdir -p "$work"
    if [ -d "$here/corpus/$t" ]; then
        cp "$here/corpus/$t"/* "$work"/
    fi
    for s in $(seeds_for "$t"); do cp "$s" "$work"/; done
    local dict=()
    [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
    local status=0
    "$tree/fuzz_$t" "$work" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 \
        -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$tree/crash-$t-" >"$log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$status" -ne 0 ] || ls "$tree"/crash-"$t"-* >/dev/null 2>&1; then
        tail -n 60 "$log"
        echo "fuzz_$t failed (exit $status); failing input: $(ls "$tree"/crash-"$t"-* 2>/dev/null)"
        return 1
    fi
    echo "fuzz_$t: ${runs:-?} executions in ${seconds} s, $(ls "$work" | wc -l) inputs in the corpus"
    if [ "${FUZZ_KEEP:-0}" = "1" ]; then
        mkdir -p "$here/corpus/$t"
        "$tree/fuzz_$t" -merge=1 "$here/corpus/$t" "$work" >/dev/null 2>&1 || true
    fi
}

case "${1:-all}" in
build)
    build_tree "$2" "${3:-clang++}"
    ;;
fuzz)
    fuzz_target "$2" "$3" "$4"
    ;;
test)
    mkdir -p "$2/artifacts"
    cd "$2" && exec "./$3"
    ;;
all)
    if ! command -v clang++ >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang ]; then
        sudo_cmd=""
        [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
        $sudo_cmd apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q clang libclang-rt-14-dev
    fi
    out="$root/build-fuzz"
    build_tree "$out"
    (cd "$out" && ctest --output-on-failure)
    targets=${FUZZ_TARGETS:-$(cd "$here" && ls fuzz_*.cpp | sed 's/^fuzz_//;s/\.cpp$//')}
    for t in $targets; do
        fuzz_target "$out" "$t" "${FUZZ_SECONDS:-60}"
    done
    echo "all fuzzers ran clean"
    ;;
*)
    echo "usage: run.sh [build TREE [CXX] | fuzz TREE TARGET SECONDS | test TREE NAME]" >&2
    exit 2
    ;;
esac
