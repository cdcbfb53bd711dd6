#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager and looks at its windows: the
# borderless fare board at the top-left corner, the control panel at the bottom-right corner
# (again after the window manager reports a new frame late), the preview fold-out kept on the
# screen, the board refusing the window manager's close, and the exit question answered "no".
# Screenshots stay in the output folder.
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

client_width_is() {
    local w
    read -r _ _ w _ < <(client_geometry "$1")
    [[ "$w" == "$2" ]]
}

# Where the panel's frame ends: "RIGHT,BOTTOM" one past its last pixel.
panel_frame_end() {
    local px py pw ph fr fb
    read -r px py pw ph < <(client_geometry "$panel")
    read -r _ fr _ fb < <(frame_extents "$panel")
    echo "$((px + pw + fr)),$((py + ph + fb))"
}
panel_at_corner() { [[ "$(panel_frame_end)" == "$screen_w,$screen_h" ]]; }

pixel() { /usr/bin/convert "$out/$1" -format "%[hex:u.p{$2,$3}]" info:; }
plate_painted() {
    shot real_window.png
    [[ "$(pixel real_window.png 20 110)" == 525252* ]]
}

# The board: borderless, 577 x 248, at the screen's top-left corner, showing its dark plate.
board="$(window_named 'カナリエ - 型番:'"$(basename "$program")")" || fail "no board window"
read -r bx by bw bh < <(client_geometry "$board")
[[ "$bw x $bh" == "577 x 248" ]] || fail "board is $bw x $bh"
[[ "$bx,$by" == "0,0" ]] || fail "board is at $bx,$by"
[[ "$(frame_extents "$board")" == "0 0 0 0" ]] || fail "board has a frame: $(frame_extents "$board")"
pass "board 577x248 at 0,0 without frame"

# The panel: client 353 x 173, its frame's bottom-right corner at the screen's.
panel="$(window_named '集中操作盤')" || fail "no panel window"
read -r _ _ pw ph < <(client_geometry "$panel")
[[ "$pw x $ph" == "353 x 173" ]] || fail "panel client is $pw x $ph"
wait_until "$patience" panel_at_corner || fail "panel frame ends at $(panel_frame_end)"
xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "panel is in the task bar"
pass "panel 353x173 at the bottom-right corner, not in the task bar"

# A slow desktop reports a larger frame late, with no move of the window itself: the panel
# follows, so that its frame still ends at the corner.
xprop -id "$panel" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS "1, 6, 20, 5"
wait_until "$patience" panel_at_corner || fail "after a late frame the panel ends at $(panel_frame_end)"
pass "panel placed again when its frame is reported late"

wait_until "$patience" plate_painted || fail "plate colour at (20,110) is $(pixel real_window.png 20 110)"
pass "board shows its plate"

# The preview fold-out button ">>" sits at 329,3 (22 x 20) of the panel's client area. From the
# corner the wider panel moves left, so that it stays on the screen.
xdotool mousemove --window "$panel" 340 13 click 1
wait_until "$patience" client_width_is "$panel" 594 || fail "panel did not fold out to 594"
wait_until "$patience" panel_at_corner || fail "folded out, the panel ends at $(panel_frame_end)"
pass "preview folds out to 594, inside the screen"
shot real_window_panel_open.png
xdotool mousemove --window "$panel" 340 13 click 1
wait_until "$patience" client_width_is "$panel" 353 || fail "panel did not fold in to 353"
pass "preview folds in to 353"

# The window manager's close (what Alt+F4 or a task bar asks for, sent to the window manager
# without depending on which window has the focus) on the board does nothing: no question, the
# board stays. The panel's close that follows is handled after it, so its question shows that
# the board's close is done.
ask_to_close() { wmctrl -i -c "$1"; }
ask_to_close "$board"
ask_to_close "$panel"
question="$(window_named 'カナリエの終了確認')" || fail "no exit question"
window_shown "$board" || fail "the board closed"
questions=0
for id in $(xdotool search --onlyvisible --pid "$program_pid"); do
    [[ "$(xdotool getwindowname "$id")" == 'カナリエの終了確認' ]] && questions=$((questions + 1))
done
(( questions == 1 )) || fail "$questions exit questions"
pass "the board refuses the window manager's close"
shot real_window_exit_question.png

# "No" (the answer of closing the question) keeps the program running, with both windows.
ask_to_close "$question"
wait_until "$patience" window_gone "$question" || fail "the exit question stays"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after answering no"
window_shown "$panel" || fail "panel gone"
window_shown "$board" || fail "board gone"
pass "exit question answered no keeps the program"

echo "screenshots in $out"
echo "$checks passed, 0 failed"
