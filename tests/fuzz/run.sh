#!/usr/bin/env bash
# Builds the fuzzers and the sanitizer build of the decoder tests with clang
# (into build-fuzz/ at the top of the repository), runs the decoder tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every fuzzer for a
# bounded time, seeded from its corpus here and from tests/fixtures.
#
#   bash tests/fuzz/run.sh            # 60 s per fuzzer
#   FUZZ_SECONDS=600 bash tests/fuzz/run.sh
#   FUZZ_TARGETS="jsontable inifile" bash tests/fuzz/run.sh
#
# New inputs that add coverage are merged back into tests/fuzz/corpus/<target>
# only with FUZZ_KEEP=1, so that the kept corpus stays small and reviewed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"jsontable datapacket marshal hexresim httpanswer inifile"}

if ! command -v clang++ >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q clang libclang-rt-14-dev
fi

CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$out" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$out" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure)

seeds_for() {
    case "$1" in
    jsontable) echo "$root/tests/fixtures/dataset/all_types_table.json" ;;
    datapacket) echo "$root/tests/fixtures/dataset/all_types_packet.xml" ;;
    marshal) ls "$root"/tests/fixtures/wire/*.json ;;
    *) ;;
    esac
}

for t in $targets; do
    work="$out/corpus-$t"
    rm -rf "$work"
    mkdir -p "$work" "$here/corpus/$t"
    cp "$here/corpus/$t"/* "$work"/ 2>/dev/null || true
    for s in $(seeds_for "$t"); do cp "$s" "$work"/; done
    dict=()
    [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
    echo "== fuzz_$t for ${seconds}s"
    "$out/fuzz_$t" "$work" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/crash-$t-" \
        2>&1 | grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" \
        || true
    if ls "$out"/crash-"$t"-* >/dev/null 2>&1; then
        echo "fuzz_$t found a failing input: $(ls "$out"/crash-"$t"-*)"
        exit 1
    fi
    if [ "${FUZZ_KEEP:-0}" = "1" ]; then
        "$out/fuzz_$t" -merge=1 "$here/corpus/$t" "$work" >/dev/null 2>&1 || true
    fi
done
echo "all fuzzers ran clean"
