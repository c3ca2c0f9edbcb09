# What the fuzz scripts share: the sanitizers' settings, the build of the fuzz
# tree, and how each fuzzer is started. Sourced by run.sh and campaign.sh.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

# Configures and builds the fuzz tree with clang.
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

# The fixture files that also start a fuzzer's corpus.
seeds_for() {
    case "$1" in
    jsontable) echo "$root/tests/fixtures/dataset/all_types_table.json" ;;
    datapacket) echo "$root/tests/fixtures/dataset/all_types_packet.xml" ;;
    marshal) ls "$root"/tests/fixtures/wire/*.json ;;
    *) ;;
    esac
}

# The options every run of fuzzer t takes: its dictionary and the limits.
fuzz_options() {
    local t=$1
    [ -f "$here/$t.dict" ] && echo "-dict=$here/$t.dict"
    echo -max_len=65536 -timeout=25 -rss_limit_mb=2048
}

# A list of targets.cmake: the fuzzers (ORVAN_FUZZ_TARGETS by default).
cmake_list() {
    awk -v name="set(${1:-ORVAN_FUZZ_TARGETS}" '
        index($0, name) == 1 { on = 1; sub(/^set\([A-Z_]*/, "") }
        on { line = $0; sub(/\).*/, "", line); print line; if ($0 ~ /\)/) on = 0 }
    ' "$here/targets.cmake" | tr -s ' ' '\n' | grep -v '^$'
}
