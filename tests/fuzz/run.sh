#!/usr/bin/env bash
# Builds the fuzzers and the sanitizer build of the decoder tests with clang,
# runs the decoder tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then replays every fuzzer's corpus and runs a fixed number of new inputs from a
# fixed seed. The same tree gives the same executions and the same result every
# time; exploring with random seeds is tests/fuzz/campaign.sh.
#
#   bash tests/fuzz/run.sh            # into build-fuzz/
#   FUZZ_TARGETS="jsontable inifile" FUZZ_RUNS=20000 FUZZ_SEED=1 bash tests/fuzz/run.sh
#
# The test label "fuzz" of the main build runs the same steps one by one:
#   run.sh build TREE [CXX]                  configure and build the fuzz tree
#   run.sh replay TREE TARGET RUNS SEED      replay one fuzzer's corpus, then
#                                            RUNS new inputs from SEED
#   run.sh test TREE NAME                    run one decoder test built with the
#                                            sanitizers
#
# Every input of corpus/<target> is run as it is, first one by one, then as the
# start of the fixed-seed run; nothing is written into the source tree (new
# inputs go to TREE/replay-<target>). An input that makes a fuzzer fail is kept
# as TREE/crash-<target>-*; once the fault is mended it belongs in
# corpus/<target> as regression-<what>, where every run replays it.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/common.sh"

# Replays one fuzzer's corpus and fixture seeds, each input as it is, then runs
# a fixed number of new inputs from a fixed seed, starting from them. Prints the
# executions and a digest of the new inputs, which the same tree repeats.
replay_target() {
    local tree=$1 t=$2 runs=$3 seed=$4
    local work="$tree/replay-$t" log="$tree/replay-$t.log"
    rm -rf "$work" "$tree"/crash-"$t"-*
    mkdir -p "$work"
    local inputs=()
    [ -d "$here/corpus/$t" ] && inputs+=("$here/corpus/$t"/*)
    inputs+=($(seeds_for "$t"))
    for s in $(seeds_for "$t"); do cp "$s" "$work"/; done
    # The same seed gives the same inputs only when nothing else varies from run
    # to run: Qt's hash seed and the address layout (pointers reach the
    # fuzzer's table of compared values) are fixed, the corpus is not reloaded.
    local fixed=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        fixed=(setarch "$(uname -m)" -R)
    else
        echo "note: the address layout cannot be fixed here; the new inputs may vary"
    fi
    local status=0
    # shellcheck disable=SC2046
    {
        QT_HASH_SEED=0 "${fixed[@]}" "$tree/fuzz_$t" $(fuzz_options "$t") \
            -artifact_prefix="$tree/crash-$t-" "${inputs[@]}" &&
        [ "$runs" -eq 0 ] ||
        QT_HASH_SEED=0 "${fixed[@]}" "$tree/fuzz_$t" $(fuzz_options "$t") \
            -artifact_prefix="$tree/crash-$t-" -seed="$seed" -runs="$runs" -reload=0 \
            -print_final_stats=1 "$work" "$here/corpus/$t"
    } >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || ls "$tree"/crash-"$t"-* >/dev/null 2>&1; then
        tail -n 60 "$log"
        echo "fuzz_$t failed (exit $status); failing input: $(ls "$tree"/crash-"$t"-* 2>/dev/null)"
        echo "reproduce: $tree/fuzz_$t $(ls "$tree"/crash-"$t"-* 2>/dev/null | head -n 1)"
        return 1
    fi
    local executed added digest
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log")
    digest=$(cd "$work" && ls | sort | sha256sum | cut -c1-16)
    if [ "$runs" -eq 0 ]; then
        echo "fuzz_$t: ${#inputs[@]} inputs replayed; no new inputs"
        return 0
    fi
    echo "fuzz_$t: ${#inputs[@]} inputs replayed; seed $seed: ${executed:-?} executions," \
        "${added:-?} new inputs (digest $digest)"
}

case "${1:-all}" in
build)
    build_tree "$2" "${3:-clang++}"
    ;;
replay)
    replay_target "$2" "$3" "$4" "$5"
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
    timed=" $(cmake_list ORVAN_TIMED_FUZZ_TARGETS | tr '\n' ' ')"
    for t in ${FUZZ_TARGETS:-$(cmake_list)}; do
        runs=${FUZZ_RUNS:-20000}
        [[ "$timed" == *" $t "* ]] && runs=0
        replay_target "$out" "$t" "$runs" "${FUZZ_SEED:-1}"
    done
    echo "all fuzzers ran clean"
    ;;
*)
    echo "usage: run.sh [build TREE [CXX] | replay TREE TARGET RUNS SEED | test TREE NAME]" >&2
    exit 2
    ;;
esac
