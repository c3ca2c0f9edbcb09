#!/usr/bin/env bash
# Explores with every fuzzer from its corpus with a random seed, outside the test
# command: the given time in all (600 s by default) is split among the fuzzers.
# New inputs that add coverage are merged into tests/fuzz/corpus/<fuzzer>
# (minimised by libFuzzer's -merge=1; the inputs already there stay). Prints per
# fuzzer its seed, executions, coverage features and corpus size before and
# after, and any failing input with the command that reproduces it.
#
#   bash tests/fuzz/campaign.sh [SECONDS]
#   FUZZ_TREE=build/fuzz FUZZ_TARGETS="resultlist marshal" bash tests/fuzz/campaign.sh 120
#
# Exits with 1 when a fuzzer found a failing input. Review and commit what it
# added to the corpus; a failing input, once mended, goes into the corpus as
# regression-<what>.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/common.sh"

total=${1:-600}
tree=${FUZZ_TREE:-$root/build/fuzz}
case "$total" in
'' | *[!0-9]*)
    echo "usage: campaign.sh [SECONDS]" >&2
    exit 2
    ;;
esac

build_tree "$tree" "$(command -v clang++-14 || command -v clang++)" >/dev/null
targets=(${FUZZ_TARGETS:-$(cmake_list)})
share=$((total / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1

# A libFuzzer status line's field, e.g. "ft" of "#123 INITED cov: 10 ft: 20 corp: 3/1Kb".
field() {
    sed -n "s/.*[[:space:]]$2: \([0-9]*\).*/\1/p" <<<"$1"
}

failed=0
printf '%s\n' "campaign: ${#targets[@]} fuzzers, ${share} s each, tree $tree"
for t in "${targets[@]}"; do
    work="$tree/campaign-$t" log="$tree/campaign-$t.log"
    rm -rf "$work" "$tree"/campaign-crash-"$t"-*
    mkdir -p "$work" "$here/corpus/$t"
    for s in $(seeds_for "$t"); do cp "$s" "$work"/; done
    seed=$(( (RANDOM << 15 | RANDOM) + 1 ))
    before=$(ls "$here/corpus/$t" | wc -l)
    status=0
    # shellcheck disable=SC2046
    "$tree/fuzz_$t" $(fuzz_options "$t") -seed="$seed" -max_total_time="$share" \
        -print_final_stats=1 -artifact_prefix="$tree/campaign-crash-$t-" \
        "$work" "$here/corpus/$t" >"$log" 2>&1 || status=$?
    inited=$(grep -m1 -E '^#[0-9]+[[:space:]]+INITED ' "$log" || true)
    last=$(grep -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|DONE|INITED) ' "$log" | tail -n 1 || true)
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    [ -n "$executed" ] || executed=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
    # Only what adds coverage to the committed corpus is kept.
    "$tree/fuzz_$t" -merge=1 $(fuzz_options "$t") "$here/corpus/$t" "$work" \
        >"$tree/campaign-$t-merge.log" 2>&1 || true
    after=$(ls "$here/corpus/$t" | wc -l)
    printf '%-16s seed %-10s %10s executions; features %s -> %s; corpus %s -> %s (+%s kept)\n' \
        "$t" "$seed" "${executed:-?}" "$(field "$inited" ft)" "$(field "$last" ft)" \
        "$(field "$inited" corp)" "$(field "$last" corp)" "$((after - before))"
    crash=$(ls "$tree"/campaign-crash-"$t"-* 2>/dev/null | head -n 1 || true)
    if [ "$status" -ne 0 ] || [ -n "$crash" ]; then
        failed=1
        grep -m1 -E 'ERROR: |runtime error|deadly signal|Timeout|out-of-memory' "$log" || true
        echo "  failed (exit $status); input: ${crash:-none saved}"
        echo "  reproduce: $tree/fuzz_$t ${crash:-<input>}"
    fi
done
exit "$failed"
