#!/usr/bin/env bash
# What the program costs at rest, beside a minimal Qt window in the same run and on the same X
# server: resident memory (VmRSS, RssAnon) 3 s after the first paint, processor time from the
# start to then, shared libraries loaded, then processor time and voluntary context switches (all
# threads) over REST seconds of rest; last the program's resident memory and shared libraries
# after ANNOUNCEMENTS announcements with the sample pre-announcement chime. Under Xvfb of its own
# unless DISPLAY is set.
#   bench/rest_cost.sh [BUILD_DIR] [REST_SECONDS] [ANNOUNCEMENTS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rest="${2:-60}"
announcements="${3:-50}"
bin="$build/bin"
settings="$bin/KNR-40A.in4"
chime="$build/sample-data/announce.mid"

# shellcheck source=own_display.sh
source "$root/bench/own_display.sh"
ticks="$(getconf CLK_TCK)"

field() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$2/status"; }
cpu_seconds() { awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / t }' "/proc/$1/stat"; }
# "tid switches" for every thread; a thread that ended meanwhile leaves the count with it.
switches() {
    for task in /proc/"$1"/task/*; do
        awk -v t="${task##*/}" '$1 == "voluntary_ctxt_switches:" { print t, $2 }' "$task/status" 2>/dev/null
    done
}
# Switches between two snapshots: threads present at both, and those started in between.
switches_between() {
    awk 'NR == FNR { before[$1] = $2; next } { n += $2 - ($1 in before ? before[$1] : 0) } END { print n + 0 }' \
        <(echo "$1") <(echo "$2")
}
libraries() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }

# Starts the command with its output in a file, waits for a line, prints its pid.
start() {
    local out="$1" line="$2"
    shift 2
    "$@" >"$out" 2>/dev/null &
    local pid=$!
    for _ in $(seq 1200); do
        grep -qx "$line" "$out" 2>/dev/null && { echo "$pid"; return; }
        sleep 0.05
    done
    echo "$pid"
}

measure() {
    local name="$1"
    shift
    local out pid
    out="$(mktemp)"
    pid="$(start "$out" painted "$@" --stay)"
    sleep 3
    local rss anon cpu libs
    rss="$(field VmRSS "$pid")"
    anon="$(field RssAnon "$pid")"
    cpu="$(cpu_seconds "$pid")"
    libs="$(libraries "$pid")"
    local cpu0 sw0 cpu1 sw1
    cpu0="$(cpu_seconds "$pid")"
    sw0="$(switches "$pid")"
    sleep "$rest"
    cpu1="$(cpu_seconds "$pid")"
    sw1="$(switches "$pid")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$out"
    printf '%-8s rss_MB=%.1f rss_anon_MB=%.1f start_cpu_s=%s libs=%s rest_cpu_pct=%.2f rest_wakeups_per_s=%.1f\n' \
        "$name" "$(echo "$rss / 1024" | bc -l)" "$(echo "$anon / 1024" | bc -l)" "$cpu" "$libs" \
        "$(echo "($cpu1 - $cpu0) * 100 / $rest" | bc -l)" \
        "$(echo "$(switches_between "$sw0" "$sw1") / $rest" | bc -l)"
}

announced() {
    local out pid
    out="$(mktemp)"
    pid="$(start "$out" painted "$bin/first_paint_app" --settings "$settings" --stay \
        --announce "$announcements" "$chime")"
    for _ in $(seq 6000); do grep -qx announced "$out" && break; sleep 0.1; done
    printf '%-8s after %s announcements: rss_MB=%.1f rss_anon_MB=%.1f libs=%s (%s)\n' app "$announcements" \
        "$(echo "$(field VmRSS "$pid") / 1024" | bc -l)" \
        "$(echo "$(field RssAnon "$pid") / 1024" | bc -l)" "$(libraries "$pid")" \
        "$(grep '^kept:' "$out" || tail -1 "$out")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$out"
}

cd "$build/sample-data"
measure minimal "$bin/first_paint_minimal"
measure app "$bin/first_paint_app" --settings "$settings"
[[ "$announcements" -gt 0 ]] && announced
