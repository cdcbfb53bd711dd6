#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager and looks at its windows: the
# borderless fare board at the top-left corner, the control panel at the bottom-right corner, the
# preview fold-out, and the exit question, answered "no". Screenshots stay in the output folder.
#   real_window_test.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program="$1"
out="$2"
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

start_x_session
# The program runs from a copy, so that its settings file lands in the scratch folder.
cp "$program" "$work/"
start_program "$work" "$program"

wait_for_width() {
    for _ in $(seq 50); do
        read -r _ _ w _ < <(client_geometry "$1")
        [[ "$w" == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}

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
