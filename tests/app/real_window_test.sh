#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager, finds the borderless fare board,
# checks its size and place, and keeps a screenshot of the screen in the build folder.
#   real_window_test.sh PROGRAM SCREENSHOT
set -euo pipefail
program="$1"
screenshot="$2"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

# The program runs from a copy, so that its settings file lands in the scratch folder.
cp "$program" "$work/"
QT_QPA_PLATFORM=xcb "$work/$(basename "$program")" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

board=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true); do
        geometry="$(xdotool getwindowgeometry "$id")"
        if grep -q 'Geometry: 577x248' <<<"$geometry"; then board="$id"; break 2; fi
    done
    sleep 0.1
done
[[ -n "$board" ]] || { cat "$work/program.log"; fail "no board window of 577x248"; }
echo "board window $board: $(xdotool getwindowname "$board")"
xdotool getwindowgeometry "$board"
grep -q 'Position: 0,0' <<<"$(xdotool getwindowgeometry "$board")" || fail "board is not at 0,0"

sleep 0.5
import -window root "$screenshot"
[[ -s "$screenshot" ]] || fail "no screenshot"

# The board shows its dark plate, and it has no frame: the plate begins at the screen's corner.
pixel() { /usr/bin/convert "$screenshot" -format "%[hex:u.p{$1,$2}]" info:; }
plate="$(pixel 20 110)"
[[ "$plate" == 525252* ]] || fail "plate colour at (20,110) is $plate"
echo "screenshot: $screenshot"
echo "1 passed, 0 failed"
