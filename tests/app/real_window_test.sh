#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager and looks at its windows: the
# borderless fare board at the top-left corner, the control panel at the bottom-right corner, the
# preview fold-out, and the exit question, answered "no". Screenshots stay in the output folder.
#   real_window_test.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program="$1"
out="$2"
mkdir -p "$out"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

checks=0
fail() {
    echo "FAIL: $*"
    [[ -f "$work/program.log" ]] && cat "$work/program.log"; cp "$work/program.log" "$out/program.log" 2>/dev/null || true
    echo "$checks passed, 1 failed"
    exit 1
}
pass() { checks=$((checks + 1)); echo "ok: $*"; }

screen_w=1280
screen_h=1024

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

# Window of the program whose title is exactly $1, waiting up to 10 s for it.
window_named() {
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true); do
            [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# "X Y W H" of a window's client area in screen coordinates.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# "LEFT RIGHT TOP BOTTOM" of the window manager's frame around a window (0 0 0 0 without one).
frame_extents() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
    echo "${extents:-0 0 0 0}"
}

wait_for_width() {
    for _ in $(seq 50); do
        read -r _ _ w _ < <(client_geometry "$1")
        [[ "$w" == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}

shot() { import -window root "$out/$1"; [[ -s "$out/$1" ]] || fail "no screenshot $1"; }
pixel() { /usr/bin/convert "$out/$1" -format "%[hex:u.p{$2,$3}]" info:; }

# The board: borderless, 577 x 248, at the screen's top-left corner, showing its dark plate.
board="$(window_named 'カナリエ - 型番:'"$(basename "$program")")" || fail "no board window"
read -r bx by bw bh < <(client_geometry "$board")
[[ "$bw x $bh" == "577 x 248" ]] || fail "board is $bw x $bh"
[[ "$bx,$by" == "0,0" ]] || fail "board is at $bx,$by"
[[ "$(frame_extents "$board")" == "0 0 0 0" ]] || fail "board has a frame: $(frame_extents "$board")"
pass "board 577x248 at 0,0 without frame"

# The panel: client 353 x 173, its frame's bottom-right corner at the screen's.
panel="$(window_named '集中操作盤')" || fail "no panel window"
sleep 0.5
read -r px py pw ph < <(client_geometry "$panel")
read -r _ fr _ fb < <(frame_extents "$panel")
[[ "$pw x $ph" == "353 x 173" ]] || fail "panel client is $pw x $ph"
(( px + pw + fr == screen_w && py + ph + fb == screen_h )) ||
    fail "panel frame ends at $((px + pw + fr)),$((py + ph + fb))"
xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "panel is in the task bar"
pass "panel 353x173 at the bottom-right corner, not in the task bar"

shot real_window.png
plate="$(pixel real_window.png 20 110)"
[[ "$plate" == 525252* ]] || fail "plate colour at (20,110) is $plate"
pass "board shows its plate"

# The preview fold-out button ">>" sits at 329,3 (22 x 20) of the panel's client area.
xdotool mousemove --window "$panel" 340 13 click 1
wait_for_width "$panel" 594 || fail "panel did not fold out to 594"
pass "preview folds out to 594"
shot real_window_panel_open.png
xdotool mousemove --window "$panel" 340 13 click 1
wait_for_width "$panel" 353 || fail "panel did not fold in to 353"
pass "preview folds in to 353"

# Closing the panel asks first; "no" (Escape) keeps the program running.
xdotool windowactivate --sync "$panel" key --clearmodifiers alt+F4
question="$(window_named 'カナリエの終了確認')" || fail "no exit question"
sleep 0.3
shot real_window_exit_question.png
xdotool windowactivate --sync "$question" key Escape
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after answering no"
xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$panel" || fail "panel gone"
pass "exit question answered no keeps the program"

echo "screenshots in $out"
echo "$checks passed, 0 failed"
