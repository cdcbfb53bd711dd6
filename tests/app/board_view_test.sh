#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager and its view file asking for a 2x
# board: the board comes up 1154 x 496, keeps the view across F11 (full screen over the whole
# 1280 x 1024 screen), Escape (back to 2x where it was) and Ctrl+minus / Ctrl+plus (1.5x and
# back), and the view file follows each change. With sample route 3 set, the 2x board is kept as
# board-2x-route3.png. Started again with the file asking for full screen, the board starts so.
#   board_view_test.sh PROGRAM SAMPLE_DATA_FOLDER OUTPUT_FOLDER
set -euo pipefail
program="$(realpath "$1")"
samples="$(realpath "$2")"
mkdir -p "$3"
out="$(realpath "$3")"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

name="$(basename "$program")"
start_x_session
# A copy inside a copy of the sample data, so that the fare files are found in the working
# folder and both settings files land in the scratch folder.
run="$work/run"
mkdir -p "$run"
cp -r "$samples/." "$run/"
cp "$program" "$run/"
view_file="$run/$name.ini"
printf '[Board]\nScale=2\nFullScreen=false\n' >"$view_file"
start_program "$run" "$program"

client_is() { [[ "$(client_geometry "$1")" == "$2" ]]; }
view_says() { grep -qx "$1" "$view_file"; }
full_screen_state() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
windowed_state() { ! full_screen_state "$1"; }

board="$(window_named 'カナリエ - 型番:'"$name")" || fail "no board window"
panel="$(window_named '集中操作盤')" || fail "no panel window"
wait_until "$patience" client_is "$board" "0 0 1154 496" ||
    fail "the 2x board is $(client_geometry "$board")"
pass "the view file's 2x: board 1154x496 at 0,0"

source "$(dirname "${BASH_SOURCE[0]}")/panel_keypad.sh"
set_route 3 1
# The 2x board's screenshot, counted in two parts that hold wherever the scale puts the cells:
# lit (amber) pixels of the fare cells (right of x 100), lit (yellow) dots of the stop-name strip
# (left of it), with a checksum of the strip's side.
board_pixels() {
    shot board-2x-route3-screen.png
    /usr/bin/convert "$out/board-2x-route3-screen.png" -crop 1154x496+0+0 +repage \
        "$out/board-2x-route3.png"
    read -r cells strip < <(/usr/bin/convert "$out/board-2x-route3.png" -depth 8 txt:- | awk '
        NR > 1 { split($1, xy, /[,:]/); x = xy[1] + 0
            rgb = $2; gsub(/[()]/, "", rgb); split(rgb, c, ",")
            r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
            if (x >= 100 && r >= 224 && g >= 176 && g <= 240 && b <= 160) n++
            if (x < 100 && r >= 224 && g >= 224 && b <= 96) m++ }
        END { print n + 0, m + 0 }')
    strip_sum="$(/usr/bin/convert "$out/board-2x-route3.png" -crop 100x496+0+0 +repage rgb:- | md5sum)"
}
# The lamp test lights all forty cells (some 49,000 lit pixels at 2x, against a few hundred for
# route 3's first fares); then the first stop lights a few and the strip turns from the notice to
# the stop's name. A screenshot on a loaded machine can take longer than the 3-second lamp test:
# seen, it must be over before the stop counts; missed, the stop alone is looked for (the lamp
# test's timing is the headless tests' to check).
lamp_pixels=20000
lamp_strip=""
board_after_lamp_test() {
    board_pixels
    if (( cells >= lamp_pixels )); then
        lamp_strip="$strip_sum"
        return 1
    fi
    (( cells > 0 && strip > 30 )) && [[ "$strip_sum" != "$lamp_strip" ]]
}
wait_until "$patience" board_after_lamp_test ||
    fail "route 3: no first stop with its name ($cells lit in the cells, $strip in the strip)"
pass "route 3 set on the 2x board"

keys_to "$board" F11 || fail "the board never became active for F11"
wait_until "$patience" client_is "$board" "0 0 1280 1024" ||
    fail "full screen board is $(client_geometry "$board")"
wait_until "$patience" full_screen_state "$board" ||
    fail "the board is not in the window manager's full screen"
wait_until "$patience" view_says "FullScreen=true" || fail "the view file did not keep full screen"
pass "F11: full screen over the whole 1280x1024 screen"
shot board_view_full_screen.png

keys_to "$board" Escape || fail "the board never became active for Escape"
wait_until "$patience" client_is "$board" "0 0 1154 496" ||
    fail "after Escape the board is $(client_geometry "$board")"
wait_until "$patience" windowed_state "$board" || fail "the board stays in full screen"
wait_until "$patience" view_says "FullScreen=false" || fail "the view file kept full screen"
view_says "Scale=2" || fail "the view file lost the scale: $(cat "$view_file")"
pass "Escape: back to the 2x board at 0,0"

keys_to "$board" ctrl+minus || fail "the board never became active for ctrl+minus"
wait_until "$patience" client_is "$board" "0 0 866 372" ||
    fail "after Ctrl+minus the board is $(client_geometry "$board")"
wait_until "$patience" view_says "Scale=1.5" || fail "the view file did not keep 1.5x"
keys_to "$board" ctrl+plus || fail "the board never became active for ctrl+plus"
wait_until "$patience" client_is "$board" "0 0 1154 496" ||
    fail "after Ctrl+plus the board is $(client_geometry "$board")"
wait_until "$patience" view_says "Scale=2" || fail "the view file did not keep 2x"
pass "Ctrl+minus and Ctrl+plus step the board to 1.5x and back to 2x"

# Started again with the view file asking for full screen: the board fills the screen from the
# start, and Escape shows it windowed at the file's 1.5x.
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
kill -TERM "$program_pid"
wait_until "$patience" program_ended || fail "the program did not end on SIGTERM"
printf '[Board]\nScale=1.5\nFullScreen=true\nMonitor=\n' >"$view_file"
start_program "$run" "$program"
board="$(window_named 'カナリエ - 型番:'"$name")" || fail "no board window after the restart"
wait_until "$patience" client_is "$board" "0 0 1280 1024" ||
    fail "started full screen, the board is $(client_geometry "$board")"
wait_until "$patience" full_screen_state "$board" ||
    fail "started full screen, the board is not in full screen"
pass "the view file's full screen at start: board over the whole screen"
keys_to "$board" Escape || fail "the board never became active for Escape"
wait_until "$patience" client_is "$board" "0 0 866 372" ||
    fail "after Escape the started board is $(client_geometry "$board")"
pass "Escape: the started board windowed at 1.5x"

kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
echo "screenshots in $out"
echo "$checks passed, 0 failed"
