#!/usr/bin/env bash
# Processor time of the whole start (from the exec to 3 s after the first paint, all threads),
# the program beside a minimal Qt window, over PAIRS alternating runs on one X server: the
# kernel counts it in 10 ms ticks, so one run of the minimal window (about 0.04 s) is too coarse
# alone; the totals over the pairs give the ratio. Under Xvfb of its own unless DISPLAY is set.
#   bench/start_cpu.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
pairs="${2:-10}"
bin="$build/bin"

# shellcheck source=own_display.sh
source "$root/bench/own_display.sh"
ticks="$(getconf CLK_TCK)"

# Processor seconds of the command, 3 s after it printed "painted".
start_cpu() {
    local out pid
    out="$(mktemp)"
    "$@" --stay >"$out" 2>/dev/null &
    pid=$!
    for _ in $(seq 1200); do grep -qx painted "$out" 2>/dev/null && break; sleep 0.02; done
    sleep 3
    awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / t }' "/proc/$pid/stat"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$out"
}

cd "$build/sample-data"
app=0
minimal=0
for _ in $(seq "$pairs"); do
    app="$(echo "$app + $(start_cpu "$bin/first_paint_app" --settings "$bin/KNR-40A.in4")" | bc -l)"
    minimal="$(echo "$minimal + $(start_cpu "$bin/first_paint_minimal")" | bc -l)"
done
printf 'start_cpu_s over %s pairs: app=%.2f minimal=%.2f ratio=%.2f\n' "$pairs" "$app" "$minimal" \
    "$(echo "$app / $minimal" | bc -l)"
