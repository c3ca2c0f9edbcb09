#!/usr/bin/env bash
# Runs every benchmark once and writes the performance report (docs/performance.md):
# each figure with the command that produced it, the target where one is set, and
# whether it is met. Builds only the benchmarks and the two programs they start.
#
#   bash bench/report.sh [--build-dir build] [--no-build] [--output docs/performance.md]
#                        [--machine "text about the machine"] [--quick]
#
# --no-build   use what is built already (build it yourself first)
# --machine    said in the page beside the processor, e.g. whether others shared it
# --quick      fewer repetitions and a short load run, to check the script; the
#              page then says that its figures are not for the record
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=build
output=docs/performance.md
machine=
quick=0
build_first=1
while [ $# -gt 0 ]; do
    case $1 in
        --build-dir) build=$2; shift 2 ;;
        --output) output=$2; shift 2 ;;
        --machine) machine=$2; shift 2 ;;
        --no-build) build_first=0; shift ;;
        --quick) quick=1; shift ;;
        -h|--help) sed -n '2,/^$/s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
cd "$root"
case $build in /*) ;; *) build=$root/$build ;; esac
case $output in /*) ;; *) output=$root/$output ;; esac

targets=(bench_datapacket bench_roundtrip bench_search bench_tumsiparisler bench_grid
         bench_standin_load bench_apphelpers bench_look orvan-b2b orvan-standin)
if [ $build_first = 1 ]; then
    cmake --build "$build" --target "${targets[@]}" || exit 1
fi

if [ $quick = 1 ]; then
    search_runs=2; history_runs=2; load_seconds=5; search_load_seconds=5; starts=3
    idle_seconds=10
else
    search_runs=5; history_runs=5; load_seconds=30; search_load_seconds=15; starts=7
    idle_seconds=60
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work
load_before=$(uptime | sed 's/.*load average: //')
started=$(date -u '+%Y-%m-%d %H:%M UTC')
failures=0

# run NAME COMMAND...: runs one benchmark from the top of the repository, keeps
# its output in $work/NAME.out (Qt's notes about the offscreen platform left
# out), its command as shown in the page in $work/NAME.cmd and its time.
run() {
    local name=$1
    shift
    local shown="$*"
    echo "$shown" | sed "s|$root/||g" >"$work/$name.cmd"
    echo "== $(cat "$work/$name.cmd")" >&2
    local start=$SECONDS
    "$@" >"$work/$name.raw" 2>&1
    local rc=$?
    grep -v -e 'does not support propagateSizeHints' "$work/$name.raw" >"$work/$name.out"
    echo $(( SECONDS - start )) >"$work/$name.time"
    echo $rc >"$work/$name.rc"
    if [ $rc != 0 ]; then
        failures=$(( failures + 1 ))
        echo "   failed with exit code $rc" >&2
    fi
    cat "$work/$name.out" >&2
}

run datapacket "$build/bench/datapacket/bench_datapacket"
run roundtrip "$build/bench/roundtrip/bench_roundtrip"
run search "$build/bench/search/bench_search" --runs $search_runs
run history "$build/bench/account/bench_tumsiparisler" --runs $history_runs
run grid "$build/bench/grid/bench_grid"
run standin "$build/bench/standin/bench_standin_load" --clients 50 --seconds $load_seconds
run standin_search "$build/bench/standin/bench_standin_load" --clients 50 \
    --seconds $search_load_seconds --searches 100
run startup bash "$root/bench/startup.sh" --runs $starts --client "$build/orvan-b2b" \
    --standin "$build/standin/orvan-standin"
run idle bash "$root/bench/idle.sh" --seconds $idle_seconds --client "$build/orvan-b2b" \
    --standin "$build/standin/orvan-standin"
run apphelpers "$build/bench/app/bench_apphelpers"
run look env QT_QPA_PLATFORM=offscreen "$build/bench/look/bench_look"
load_after=$(uptime | sed 's/.*load average: //')

# --- reading the figures -------------------------------------------------------

# after NAME PATTERN REGEX: the first number after (the last) REGEX on the first
# line of NAME's output that holds PATTERN (a fixed text); empty when there is none.
after() {
    grep -F -m1 -- "$2" "$work/$1.out" 2>/dev/null \
        | sed -n "s/.*$3[^0-9.-]*\([0-9][0-9.]*\).*/\1/p"
}
# block NAME HEADING PATTERN REGEX: like after, within the lines that follow HEADING.
block() {
    sed -n "/$2/,\$p" "$work/$1.out" 2>/dev/null | grep -F -m1 -- "$3" \
        | sed -n "s/.*$4[^0-9.-]*\([0-9][0-9.]*\).*/\1/p"
}
# verdict VALUE LIMIT: met when VALUE <= LIMIT ("under" targets are met by equal
# figures too: the printed figures are rounded).
verdict() {
    if [ -z "$1" ]; then
        echo "**not measured**"
    else
        awk -v v="$1" -v l="$2" 'BEGIN { print (v + 0 <= l + 0) ? "met" : "**missed**" }'
    fi
}
maxof() {
    printf '%s\n' "$@" | grep -v '^$' | sort -g | tail -n1
}
cmd() {
    echo "\`$(cat "$work/$1.cmd")\`"
}
# row WORDS...: one table row; an argument "|" ends a cell, the other arguments are
# the words of the cells, joined by blanks.
row() {
    local line="|" arg
    for arg in "$@"; do
        if [ "$arg" = "|" ]; then
            line+=" |"
        else
            line+=" $arg"
        fi
    done
    echo "$line |"
}
orblank() {
    [ -n "$1" ] && echo "$1" || echo "—"
}

xml_size=$(after datapacket 'data packet:' 'fields,')
xml_mbs=$(after datapacket 'decodeDataPacket into DataSet' ' ms')
pugi_mbs=$(after datapacket 'pugixml load_buffer (DOM' ' ms')
xml_ratio=$(after datapacket 'ratio ours / pugixml load_buffer' 'load_buffer:')
xml_low=$(block datapacket 'ratio ours \/ pugixml load_buffer' 'spread of the' 'runs:')
xml_high=$(block datapacket 'ratio ours \/ pugixml load_buffer' 'spread of the' ' to')
json_size=$(after datapacket 'JSON table:' 'columns,')
json_mbs=$(after datapacket 'decodeJsonTable into DataSet' ' ms')
rapid_mbs=$(after datapacket 'RapidJSON Document::Parse (DOM)' ' ms')
json_ratio=$(after datapacket 'ratio ours / RapidJSON Parse' 'Parse:')
row_heap=$(after datapacket 'memory of the decoded dataset' 'heap in use *[0-9.]* MB (')
row_resident=$(after datapacket 'memory of the decoded dataset' 'resident *[0-9.]* MB (')

small_median=$(after roundtrip 'open + call + close' 'median')
small_p99=$(after roundtrip 'open + call + close' 'p99')
open_median=$(after roundtrip 'call on one open connection' 'median')
tls_plain_median=$(block roundtrip "stand-in's HTTP server" 'plain HTTP' 'median')
tls_plain_p99=$(block roundtrip "stand-in's HTTP server" 'plain HTTP' 'p99')
tls_resumed_median=$(block roundtrip "stand-in's HTTP server" 'TLS, session resumed' 'median')
tls_resumed_p99=$(block roundtrip "stand-in's HTTP server" 'TLS, session resumed' 'p99')
tls_full_median=$(block roundtrip "stand-in's HTTP server" 'TLS, full handshake' 'median')
tls_full_p99=$(block roundtrip "stand-in's HTTP server" 'TLS, full handshake' 'p99')
tls_ratio=$(block roundtrip "stand-in's HTTP server" 'ratio TLS resumed / plain' 'median:')
tls_full_ratio=$(block roundtrip "stand-in's HTTP server" 'ratio TLS resumed / plain' 'handshake:')
tls_cpu_plain=$(block roundtrip "stand-in's HTTP server" 'processor time per call' 'plain')
tls_cpu_resumed=$(block roundtrip "stand-in's HTTP server" 'processor time per call' 'resumed')
tls_alone_resumed=$(block roundtrip "stand-in's HTTP server" 'TLS 1.3 resumed' 'exchange')
tls_alone_full=$(block roundtrip "stand-in's HTTP server" 'TLS 1.3 resumed' 'full')
tls_alone_older=$(block roundtrip "stand-in's HTTP server" 'TLS 1.2 resumed' 'offered)')
packet_ratio=$(block roundtrip 'large data packet answer' 'ratio socket-to-dataset' 'decode:')
packet_low=$(block roundtrip 'large data packet answer' 'spread of the' 'runs:')
packet_high=$(block roundtrip 'large data packet answer' 'spread of the' ' to')
packet_load=$(block roundtrip 'large data packet answer' 'socket to dataset' 'dataset')
packet_decode=$(block roundtrip 'large data packet answer' 'decode alone' 'alone')
packet_peak=$(block roundtrip 'large data packet answer' 'peak resident memory' '= ')
packet_peak_mb=$(block roundtrip 'large data packet answer' 'peak resident memory' 'load:')
table_peak=$(block roundtrip 'large JSON table answer' 'peak resident memory' '= ')
packet_parts=$(grep -F -m1 'parts (median of' "$work/roundtrip.out" 2>/dev/null \
    | sed 's/^ *parts (median of [0-9]*): //')

search_shown=$(after search 'runs: Enter -> rows shown' 'rows shown')
search_stall=$(after search 'longest UI stall before the attach: median' 'max')
search_attach=$(after search 'attach and relayout on the UI thread: median' 'max')
search_stall_all=$(maxof "$search_stall" "$search_attach")

history_shown=$(after history 'runs: request -> rows shown' 'rows shown')
history_stall=$(after history 'longest UI stall: median' 'max')
history_first=$(after history 'stand-in answer' 'first byte')
history_last=$(after history 'stand-in answer' 'last byte')
history_copy=$(after history 'parts (median of' 'copy into the dataset')

grid_attach=$(after grid 'attach (batch' 'end)')
grid_filter_sort=$(maxof "$(after grid 'sort by text column' 'repaint')" \
    "$(after grid 'sort by number column' 'repaint')" \
    "$(after grid 'header filter (sorted' 'repaint')" \
    "$(after grid 'sort filtered rows' 'repaint')" "$(after grid 'clear filters' 'repaint')")
grid_row_heap=$(after grid 'first grid shown with them' 'heap *[0-9.]* MB (')
grid_row_resident=$(after grid 'first grid shown with them' 'resident *[0-9.]* MB (')

load_calls=$(after standin 'calls/s' 'calls,')
load_search_p50=$(after standin 'searches:' 'p50')
load_search_p99=$(after standin 'searches:' 'p99')
load_basket_p99=$(after standin 'basket changes:' 'p99')
load_errors=$(after standin 'calls/s' 'errors')
load_cores=$(after standin 'server CPU:' 'wall time (')
load_cpu_call=$(after standin 'server CPU:' 'cores),')
load_client_call=$(after standin 'client process:' 'CPU (')
# loadavg NAME: the load average printed before the run of NAME ("a, b, c").
loadavg() {
    grep -F -m1 'load average before the run:' "$work/$1.out" 2>/dev/null \
        | sed 's/.*run: //'
}
load_avg=$(loadavg standin)
search_cpu_call=$(after standin_search 'server CPU:' 'cores),')
search_cores=$(after standin_search 'server CPU:' 'wall time (')
search_avg=$(loadavg standin_search)
load_queue=
if [ -n "$load_calls" ] && [ "$load_calls" != 0 ]; then
    load_queue=$(awk -v c="$load_calls" 'BEGIN { printf "%.0f", 50 * 1000 / c }')
fi

startup_ms=$(after startup 'starts: start of the process' 'mapped')
login_ms=$(after startup 'logins: Giriş pressed' 'first page')

row_total_heap=
if [ -n "$row_heap" ] && [ -n "$grid_row_heap" ]; then
    row_total_heap=$(( row_heap + grid_row_heap ))
fi

# --- the page --------------------------------------------------------------------

cpu=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n1)
memory=$(free -g 2>/dev/null | awk '/^Mem:/ { print $2 }')
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)
compiler=$(c++ --version 2>/dev/null | head -n1)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null)

section() {
    local name=$1 title=$2
    echo
    echo "### $title"
    echo
    echo "$(cmd "$name") ($(cat "$work/$name.time") s$( \
        [ "$(cat "$work/$name.rc")" = 0 ] || echo ", **failed with exit code $(cat \
        "$work/$name.rc")**"))"
    echo
    echo '```'
    cat "$work/$name.out"
    echo '```'
}

mkdir -p "$(dirname "$output")"
{
cat <<EOF
# Performance

Written by \`bash bench/report.sh\` from the benchmarks in \`bench/\`; do not edit it by
hand, run the script again. Each figure below names the command that printed it (run
from the top of the repository after building; the full output of every command is
in the second half of the page). Targets are the ones the client's issues set.

EOF
if [ $quick = 1 ]; then
    echo "**Quick run (fewer repetitions, a 5 s load run): these figures are not for the"
    echo "record.**"
    echo
fi
echo "Run on $started, commit \`$commit\`, $(orblank "$build_type") build with $compiler."
echo "Machine: $(nproc) cores ($(orblank "$cpu")), $(orblank "$memory") GB of" \
     "memory${machine:+; $machine}."
echo "Load average before the run: $load_before; after it: $load_after."
echo
echo "## Targets"
echo
echo "| Figure | Measured | Target | Met | Command |"
echo "|---|---|---|---|---|"
row "XML data packet decode, 50,000 stock rows ($(orblank "$xml_size") MB), against" \
    "pugixml's DOM load of the same bytes" \
    "|" "$(orblank "$xml_ratio") x ($(orblank "$xml_mbs") MB/s against" \
    "$(orblank "$pugi_mbs") MB/s; runs $(orblank "$xml_low") to $(orblank "$xml_high") x)" \
    "|" "at most 1.0 x" "|" "$(verdict "$xml_ratio" 1.0)" "|" "$(cmd datapacket)"
row "JSON table decode, the same rows ($(orblank "$json_size") MB), against RapidJSON's" \
    "DOM parse" \
    "|" "$(orblank "$json_ratio") x ($(orblank "$json_mbs") MB/s against" \
    "$(orblank "$rapid_mbs") MB/s)" \
    "|" "at most 1.0 x" "|" "$(verdict "$json_ratio" 1.0)" "|" "$(cmd datapacket)"
row "Data packet answer of 50,000 rows, socket to dataset, against the decode alone" \
    "|" "$(orblank "$packet_ratio") x ($(orblank "$packet_load") ms against" \
    "$(orblank "$packet_decode") ms; runs $(orblank "$packet_low") to" \
    "$(orblank "$packet_high") x)" \
    "|" "at most 1.3 x" "|" "$(verdict "$packet_ratio" 1.3)" "|" "$(cmd roundtrip)"
row "Peak memory while loading that answer, against the answer's bytes" \
    "|" "$(orblank "$packet_peak") x ($(orblank "$packet_peak_mb") MB)" \
    "|" "at most 3 x" "|" "$(verdict "$packet_peak" 3)" "|" "$(cmd roundtrip)"
row "Peak memory while loading a JSON table answer of the same rows" \
    "|" "$(orblank "$table_peak") x" \
    "|" "at most 2.5 x" "|" "$(verdict "$table_peak" 2.5)" "|" "$(cmd roundtrip)"
idle_share=$(after idle 'of a core' 'scrolling, [0-9]* s:')
idle_wakeups=$(after idle 'wake-ups of the process' 'process:')
row "Idle after login with the news line scrolling, share of one core" \
    "|" "$(orblank "$idle_share") % ($(orblank "$idle_wakeups") wake-ups a second)" \
    "|" "at most 1 %" "|" "$(verdict "$idle_share" 1)" "|" "$(cmd idle)"
row "Small call round trip (open, call, close), median" \
    "|" "$(orblank "$small_median") µs (p99 $(orblank "$small_p99") µs)" \
    "|" "under 1 ms" "|" "$(verdict "$small_median" 1000)" "|" "$(cmd roundtrip)"
row "Small call over TLS, session resumed, against the plain call, median (stand-in's server)" \
    "|" "$(orblank "$tls_ratio") x ($(orblank "$tls_resumed_median") µs, p99" \
    "$(orblank "$tls_resumed_p99") µs; plain $(orblank "$tls_plain_median") µs, p99" \
    "$(orblank "$tls_plain_p99") µs)" \
    "|" "at most 3 x" "|" "$(verdict "$tls_ratio" 3)" "|" "$(cmd roundtrip)"
row "Stock search of 20,000 rows, Enter to rows shown, median" \
    "|" "$(orblank "$search_shown") ms" \
    "|" "under 1 s" "|" "$(verdict "$search_shown" 1000)" "|" "$(cmd search)"
row "Longest UI stall during that search, worst run (background load, then the attach)" \
    "|" "$(orblank "$search_stall_all") ms" \
    "|" "at most 50 ms" "|" "$(verdict "$search_stall_all" 50)" "|" "$(cmd search)"
row "Grid attach of 50,000 rows" \
    "|" "$(orblank "$grid_attach") ms" \
    "|" "under 100 ms" "|" "$(verdict "$grid_attach" 100)" "|" "$(cmd grid)"
row "Grid filter or sort of 50,000 rows with repaint, slowest of five kinds" \
    "|" "$(orblank "$grid_filter_sort") ms" \
    "|" "under 300 ms" "|" "$(verdict "$grid_filter_sort" 300)" "|" "$(cmd grid)"
row "Order history of 100,000 lines, request to rows shown, median" \
    "|" "$(orblank "$history_shown") ms" \
    "|" "under 1 s" "|" "$(verdict "$history_shown" 1000)" "|" "$(cmd history)"
row "Longest UI stall while those lines load, worst run (background load, then the attach)" \
    "|" "$(orblank "$history_stall") ms" \
    "|" "at most 50 ms" "|" "$(verdict "$history_stall" 50)" "|" "$(cmd history)"
row "Order history of 100,000 lines, the stand-in's first byte, median" \
    "|" "$(orblank "$history_first") ms (last byte $(orblank "$history_last") ms)" \
    "|" "within 300 ms" "|" "$(verdict "$history_first" 300)" "|" "$(cmd history)"
row "Stand-in, stock search p99 with 50 clients (a separate process)" \
    "|" "$(orblank "$load_search_p99") ms (load average before the run $(orblank \
    "$load_avg"))" \
    "|" "under 50 ms" "|" "$(verdict "$load_search_p99" 50)" "|" "$(cmd standin)"
row "Stand-in, server CPU per stock search of 200 rows" \
    "|" "$(orblank "$search_cpu_call") ms (load average before the run $(orblank \
    "$search_avg"))" \
    "|" "at most 0.5 ms" "|" "$(verdict "$search_cpu_call" 0.5)" "|" "$(cmd standin_search)"
echo
echo "## Figures without a target"
echo
echo "| Figure | Measured | Command |"
echo "|---|---|---|"
row "Small call on a connection kept open, median (the client keeps none; for comparison)" \
    "|" "$(orblank "$open_median") µs" "|" "$(cmd roundtrip)"
row "Small call over TLS with a full handshake each time, median (the client resumes)" \
    "|" "$(orblank "$tls_full_median") µs (p99 $(orblank "$tls_full_p99") µs," \
    "$(orblank "$tls_full_ratio") x the plain call)" "|" "$(cmd roundtrip)"
row "Processor time of a small call, client and server together: plain against TLS resumed" \
    "|" "$(orblank "$tls_cpu_plain") µs against $(orblank "$tls_cpu_resumed") µs" \
    "|" "$(cmd roundtrip)"
row "TLS handshake alone (both sides, one thread, over memory): TLS 1.3 resumed with a" \
    "fresh key exchange; full; TLS 1.2 resumed without forward secrecy (not offered)" \
    "|" "$(orblank "$tls_alone_resumed") µs; $(orblank "$tls_alone_full") µs;" \
    "$(orblank "$tls_alone_older") µs" "|" "$(cmd roundtrip)"
row "Memory per loaded stock row: a stock row of 45 fields decoded from a data packet" \
    "|" "$(orblank "$row_heap") bytes of heap ($(orblank "$row_resident") bytes resident)" \
    "|" "$(cmd datapacket)"
row "Memory per loaded stock row: what the grid showing 50,000 rows adds" \
    "|" "$(orblank "$grid_row_heap") bytes of heap ($(orblank "$grid_row_resident") bytes" \
    "resident, with the first paint's fonts and pictures)" "|" "$(cmd grid)"
row "Memory per loaded stock row, decoded and shown" \
    "|" "about $(orblank "$row_total_heap") bytes of heap" "|" "the two above"
row "Start-up: start of the process to the login window mapped, median of $starts starts" \
    "|" "$(orblank "$startup_ms") ms" "|" "$(cmd startup)"
row "Login: \"Giriş\" pressed to the main window shown with its first page, median of" \
    "$starts logins" "|" "$(orblank "$login_ms") ms" "|" "$(cmd startup)"
row "Stand-in under 50 clients (80 % stock searches of 200 rows, 20 % basket changes)" \
    "|" "$(orblank "$load_calls") calls/s, search p50 $(orblank "$load_search_p50") ms," \
    "basket change p99 $(orblank "$load_basket_p99") ms, $(orblank "$load_errors") errors;" \
    "server CPU $(orblank "$load_cpu_call") ms a call ($(orblank "$load_cores") cores)," \
    "client process $(orblank "$load_client_call") ms of CPU a call" \
    "|" "$(cmd standin)"
echo
echo "## Where a target is missed"
echo
missed=0
if [ "$(verdict "$xml_ratio" 1.0)" != met ]; then
    missed=1
    echo "- **XML data packet decode**: $(orblank "$xml_ratio") x pugixml's DOM load, above"
    echo "  the target of 1.0 x."
fi
if [ "$(verdict "$json_ratio" 1.0)" != met ]; then
    missed=1
    echo "- **JSON table decode**: $(orblank "$json_ratio") x RapidJSON's DOM parse, above the"
    echo "  target of 1.0 x."
fi
if [ "$(verdict "$packet_ratio" 1.3)" != met ]; then
    missed=1
    echo "- **Data packet answer, socket to dataset**: $(orblank "$packet_ratio") x the decode"
    echo "  alone ($(orblank "$packet_load") ms against $(orblank "$packet_decode") ms; runs"
    echo "  $(orblank "$packet_low") to $(orblank "$packet_high") x), above the target of 1.3 x."
    echo "  Beyond the decode, the load reads the whole answer from the socket and takes the"
    echo "  XML text out of the JSON string that carries it while it arrives"
    echo "  ($(orblank "$packet_parts")); on loopback the serving process and the client"
    echo "  share the two cores."
fi
if [ "$(verdict "$packet_peak" 3)" != met ] || [ "$(verdict "$table_peak" 2.5)" != met ]; then
    missed=1
    echo "- **Peak memory of a large answer**: $(orblank "$packet_peak") x (data packet, target"
    echo "  3 x) and $(orblank "$table_peak") x (JSON table, target 2.5 x) the answer's bytes."
fi
if [ "$(verdict "$small_median" 1000)" != met ]; then
    missed=1
    echo "- **Small call round trip**: $(orblank "$small_median") µs, not under 1 ms."
fi
if [ "$(verdict "$tls_ratio" 3)" != met ]; then
    missed=1
    echo "- **Small call over TLS**: with the session resumed $(orblank "$tls_ratio") x the"
    echo "  plain call's median, above the target of 3 x. A resumed TLS 1.3 handshake adds a"
    echo "  round trip and a fresh X25519 key exchange to each call's connection: the"
    echo "  handshake alone takes $(orblank "$tls_alone_resumed") µs of processor time, against"
    echo "  the plain call's median of $(orblank "$tls_plain_median") µs, and comes on top of the"
    echo "  call's own work; with forward secrecy the key exchange cannot be left out. The"
    echo "  resumption without a key exchange (TLS 1.2,"
    echo "  $(orblank "$tls_alone_older") µs) would meet it, but a stolen ticket key would then"
    echo "  open every recorded session with the dealers' passwords; the client does not offer"
    echo "  it."
fi
if [ "$(verdict "$search_shown" 1000)" != met ]; then
    missed=1
    echo "- **Stock search of 20,000 rows**: $(orblank "$search_shown") ms, not under 1 s."
fi
if [ "$(verdict "$search_stall_all" 50)" != met ]; then
    missed=1
    echo "- **UI stall during the stock search**: $(orblank "$search_stall_all") ms at worst,"
    echo "  above 50 ms."
fi
if [ "$(verdict "$grid_attach" 100)" != met ] \
        || [ "$(verdict "$grid_filter_sort" 300)" != met ]; then
    missed=1
    echo "- **Grid of 50,000 rows**: attach $(orblank "$grid_attach") ms (target under 100 ms),"
    echo "  slowest filter or sort $(orblank "$grid_filter_sort") ms (target under 300 ms)."
fi
if [ "$(verdict "$history_shown" 1000)" != met ]; then
    missed=1
    echo "- **Order history of 100,000 lines**: $(orblank "$history_shown") ms from the request"
    echo "  to the rows shown, not under 1 s. Measured on their own, the stand-in takes"
    echo "  $(orblank "$history_first") ms to the first byte of its answer to a plain request"
    echo "  ($(orblank "$history_last") ms to the last), and the client's copy of the lines into"
    echo "  its dataset $(orblank "$history_copy") ms."
fi
if [ "$(verdict "$history_first" 300)" != met ]; then
    missed=1
    echo "- **First byte of the order history of 100,000 lines**: $(orblank "$history_first") ms,"
    echo "  not within 300 ms. The answer is a JSON table, one array per column, so the rows"
    echo "  can only follow once the last one is read; its head (the column descriptors)"
    echo "  leaves as soon as the table is known to be large."
fi
if [ "$(verdict "$history_stall" 50)" != met ]; then
    missed=1
    echo "- **UI stall while the order history loads**: $(orblank "$history_stall") ms at"
    echo "  worst, above 50 ms."
fi
if [ "$(verdict "$load_search_p99" 50)" != met ]; then
    missed=1
    echo "- **Stand-in search p99 with 50 clients**: $(orblank "$load_search_p99") ms, not"
    echo "  under 50 ms (load average before the run $(orblank "$load_avg")). The server used"
    echo "  $(orblank "$load_cores") cores on average, $(orblank "$load_cpu_call") ms of its own"
    echo "  CPU a call, on the $(nproc) cores of this machine, which it shares with the client"
    echo "  process. As each client waits for its answer before its next call, the mean time"
    echo "  of a call is 50 clients / $(orblank "$load_calls") calls a second ="
    echo "  $(orblank "$load_queue") ms: the calls wait their turn for a core (the median search"
    echo "  is $(orblank "$load_search_p50") ms), so the p99 is queueing more than the work of"
    echo "  one search."
fi
if [ "$(verdict "$search_cpu_call" 0.5)" != met ]; then
    missed=1
    echo "- **Stand-in server CPU per stock search**: $(orblank "$search_cpu_call") ms, above"
    echo "  0.5 ms (load average before the run $(orblank "$search_avg"); CPU time grows"
    echo "  when other processes share the cores and their caches)."
fi
[ $missed = 0 ] && echo "Every target is met in this run."
if [ $failures != 0 ]; then
    echo
    echo "**$failures benchmark(s) failed in this run; see their output below.**"
fi
cat <<EOF

The stock search and the windows that load before they are shown (the order
history among them) make their call and decode on a pool thread; only the attach
of the result runs on the UI thread.

## Notes on the measurements

- Times are medians of repeated runs in one process unless said otherwise; the
  ratios to pugixml, RapidJSON and the decode alone are medians of the ratios of
  runs made right after one another, so a busy moment weighs on both sides alike.
- Memory per row: "heap" is what the allocator has handed out and not taken back
  (exact), "resident" the change of the process's resident memory (pages touched).
  The decoded stock row is the realistic one of a stock search (45 fields, many of
  them empty); the grid's share is measured on the first grid of its process.
- Start-up runs the real \`orvan-b2b\` on a virtual display of its own for each
  start (Xvfb) against the stand-in with the computer bound to a dealer, so the
  start goes through the computer check; the time runs from the start of the
  process to the login window being mapped, polled every 5 ms; the file cache is
  warm (one start before the timed ones). The login types the dealer's name and
  password and clicks "Giriş"; its time runs from the click to the main window
  being mapped (the stock list, its first page, is in the window when it maps).
- The stand-in load runs start the stand-in in the benchmark's own process with
  20,000 stocks and 8 workers; the 50 clients are threads of a second process (the
  benchmark started again with \`--client\`), so the server's CPU time, read from
  \`/proc/<pid>/stat\` (user and system time) before and after the run and divided by
  the calls, is its own. CPU per call holds up on a busy machine better than the
  latencies, which is why the load average is given beside them.
- The order history's first byte is the stand-in's own: a plain request on a socket,
  the time to the first byte of the answer.

## Full output

EOF
section datapacket "Wire decode: data packet and JSON table"
section roundtrip "Call round trip and large answers"
section search "Stock search of 20,000 rows"
section history "Order history of 100,000 lines"
section grid "Grid of 50,000 rows"
section standin "Stand-in under 50 clients"
section standin_search "Stand-in under 50 clients, stock searches only"
section startup "Start-up to the login window, and the login"
section apphelpers "Hex pictures and rounding"
section look "Self-drawn widgets"
} >"$output"

echo "wrote $output" >&2
[ $failures = 0 ]
