#!/usr/bin/env bash
# Drives the real program under Xvfb with a window manager as a driver would: keys sample route 2
# section 1 on the panel's keypad, presses "リセット", watches the lamp test light every cell (when
# a screenshot catches it), waits for the first stop, then steps forward twice. Then route 1 with the announcement tape:
# the tape group is usable (its caption lit), and "送り" twice speaks the greeting and then the
# first linked entry, which moves the fares on. Then route 2 again from the driver's keyboard,
# and Space on a focused button; a route without data, whose message closed with Return leaves
# the keys on the panel; the panel's caption and, folded out, its next announcement; and → on
# the full-screen board. Each stage is checked on a screenshot of the
# board: which fare cells are lit (amber pixels) and that the strip shows a stop name in dots.
# Screenshots stay in the output folder.
#   route_drive_test.sh PROGRAM SAMPLE_DATA_FOLDER OUTPUT_FOLDER
set -euo pipefail
program="$(realpath "$1")"
samples="$(realpath "$2")"
mkdir -p "$3"
out="$(realpath "$3")"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

for f in 1.hy3 2.hy3 3.hy3; do [[ -s "$samples/$f" ]] || fail "no sample $samples/$f"; done

start_x_session

start_in_samples "$samples" "$program"

source "$(dirname "${BASH_SOURCE[0]}")/board_cells.sh"

strip_crop() { /usr/bin/convert "$out/$1" -crop 35x192+29+28 +repage -depth 8 rgb:- | md5sum; }
# One screenshot: true when the strip no longer shows what it showed in $2's picture ($3).
strip_changed_from() {
    shot "$1"
    state="$(board_state "$1")"
    strip_now="$(strip_crop "$1")"
    [[ "$strip_now" != "$2" ]]
}

board_and_panel_up route_drive_start.png

source "$(dirname "${BASH_SOURCE[0]}")/panel_keypad.sh"

all_lit="$(printf '#%.0s' $(seq 40))"
# Stop 1 of routes 1 and 2 (中央駅前): only ticket 1 has a fare.
first_stop="#$(printf '.%.0s' $(seq 39))"

# The lamp test lights all forty cells for 3 seconds while the strip shows the notice of a route
# being read; then the first stop's cells show, and its name right after them. A screenshot on a
# loaded machine can take longer than the lamp test: seen, it must light every cell, and the
# stop's strip must be other than the notice (the same for every route); missed, the first stop
# alone is looked for, its name the strip that holds over two screenshots while no notice was
# ever seen (the lamp test's timing is the headless tests' to check). One screenshot:   first_stop_after_lamp_test NAME LAMP_TEST_NAME
notice=""
lamp_test_seen=false
strip_before=""
first_stop_after_lamp_test() {
    shot "$1"
    state="$(board_state "$1")"
    strip_now="$(strip_crop "$1")"
    if [[ "${state%% *}" == "$all_lit" ]]; then
        lamp_test_seen=true
        notice="$strip_now"
        cp "$out/$1" "$out/$2"
        return 1
    fi
    if [[ "${state%% *}" != "$first_stop" ]] || (( ${state##* } <= 50 )); then
        strip_before=""
        return 1
    fi
    if [[ -n "$notice" ]]; then
        [[ "$strip_now" != "$notice" ]]
        return
    fi
    [[ "$strip_now" == "$strip_before" ]] || { strip_before="$strip_now"; return 1; }
}
# Keys ROUTE section 1 and waits for its first stop:   set_route_to_first_stop ROUTE NAME LAMP_NAME
set_route_to_first_stop() {
    lamp_test_seen=false
    strip_before=""
    set_route "$1" 1
    wait_until "$patience" first_stop_after_lamp_test "$2" "$3" ||
        fail "route $1: no first stop with cell 1 alone and a name in the strip: $state"
    if $lamp_test_seen; then
        pass "route $1: the lamp test lights all forty cells"
    else
        echo "note: route $1: the lamp test came and went between two screenshots"
    fi
}

set_route_to_first_stop 2 route_drive_stop1.png route_drive_lamp_test.png
pass "first stop shows the fare of ticket 1 and a name in the strip"
strip1="$strip_now"

# "データ送り": 2730,495 690 x 750 twips, 46 x 50 pixels.
forward() { click_panel $((2730 / 15 + 23)) $((495 / 15 + 25)); }

# Stops 2 and 3 (大通り一丁目, 大通り二丁目): tickets 1 and 2.
two_cells="##$(printf '.%.0s' $(seq 38))"
forward
wait_for_cells route_drive_stop2.png "$two_cells" || fail "stop 2 shows $state"
# The cells change before the name: wait for the strip as well.
wait_until "$patience" strip_changed_from route_drive_stop2.png "$strip1" ||
    fail "the strip did not change at stop 2"
[[ "${state%% *}" == "$two_cells" ]] || fail "stop 2 shows $state"
strip2="$strip_now"
pass "first step: stop 2 shows tickets 1 and 2, a new name"

forward
wait_until "$patience" strip_changed_from route_drive_stop3.png "$strip2" ||
    fail "the strip did not change at stop 3"
[[ "${state%% *}" == "$two_cells" ]] || fail "stop 3 shows $state"
(( ${state##* } > 50 )) || fail "the strip shows no name at stop 3: ${state##* } dots"
pass "second step: stop 3 shows tickets 1 and 2 and its own name in dots"

# Route 1 (中央駅前 to 桜ヶ丘団地) and its announcement list 1tp.csv.
set_route_to_first_stop 1 route_drive_tape_stop1.png route_drive_tape_lamp_test.png
pass "route 1 is set at its first stop"

# How many pixels of lit yellow text (a caption drawn in yellow) lie in the W x H area at X,Y of
# the panel's client area on the screenshot NAME:   yellow_on_panel NAME X Y W H
yellow_on_panel() {
    local px py
    read -r px py _ _ <<<"$(client_geometry "$panel")"
    /usr/bin/convert "$out/$1" -crop "$4x$5+$((px + $2))+$((py + $3))" +repage -depth 8 txt:- |
        awk 'NR > 1 { rgb = $2; gsub(/[()]/, "", rgb); split(rgb, c, ",")
            if (c[1] >= 224 && c[2] >= 224 && c[3] <= 96) n++ } END { print n + 0 }'
}

# The tape group "grpM_Tape" (139,84 86 x 85 in the panel's client area) draws its caption in
# yellow only while it is enabled, which it is only with a working speech engine ("音合使用可").
tape_caption_lit() {
    shot route_drive_tape_group.png
    (( $(yellow_on_panel route_drive_tape_group.png 142 83 80 14) > 20 ))
}
wait_until "$patience" tape_caption_lit || fail "the tape group is not usable (caption not lit)"
pass "the tape group is usable: 音合使用可"

# "送り" (cmdTapeNext, 44,15 38 x 46 in the group): the greeting first, not linked to the fares,
# then "次は、市役所前です。", linked: the fares move on to stop 2 (tickets 1 and 2).
tape_next() { click_panel $((139 + 44 + 19)) $((84 + 15 + 23)); }
tape_next
tape_next
wait_for_cells route_drive_tape_stop2.png "$two_cells" ||
    fail "the linked announcement did not move the fares: $state"
pass "the linked announcement moved the fares to stop 2"

# The driver's keyboard on the panel: route 2 section 1 keyed in and set by Enter, three steps by
# → and Page Down. The mouse then presses "データ戻し", which takes the focus: Space must not press
# it again, so the → after Space arrives at stop 4 (tickets 1 to 3), not at stop 3.
data_back() { click_panel $((2070 / 15 + 21)) $((495 / 15 + 25)); }
three_cells="###$(printf '.%.0s' $(seq 37))"
keys_to "$panel" k 2 s 1 Return || fail "the panel never became active for its keys"
wait_for_cells route_drive_keys_stop1.png "$first_stop" || fail "keys: route 2 shows $state"
pass "the driver's keys set route 2 at its first stop"
xdotool key Right Next Right
wait_for_cells route_drive_keys_stop4.png "$three_cells" || fail "keys: stop 4 shows $state"
pass "→, Page Down, → step to stop 4"
data_back
wait_for_cells route_drive_keys_stop3.png "$two_cells" || fail "data back: stop 3 shows $state"
xdotool key space Right
wait_for_cells route_drive_keys_space.png "$three_cells" ||
    fail "Space pressed the focused データ戻し: $state"
pass "Space does not press the focused データ戻し"

# A route without data: its message is closed with Return, and the keys that follow reach the
# panel again, though the window manager may have handed the focus to the board meanwhile.
xdotool key k 9 s 1 Return
message="$(window_named "$(basename "$program")")" || fail "no message for route 9"
pass "route 9 has no data: a message"
xdotool key Return
wait_until "$patience" window_gone "$message" || fail "Return did not close the message"
driver_window_active() { window_active "$panel" "$board"; }
wait_until "$patience" driver_window_active ||
    fail "after the message neither the panel nor the board is active"
xdotool key k 1 s 1 Return
wait_for_cells route_drive_after_message.png "$first_stop" ||
    fail "keys after the message did not set route 1: $state"
pass "after the message the driver's keys set route 1 without a click on the panel"

# The options ("設定...", 3450,2250 840 x 300 twips) closed with their OK button (545,343 88 x 26):
# the keys that follow reach the panel.
click_panel $((3450 / 15 + 28)) $((2250 / 15 + 10))
options="$(window_named 'オプション')" || fail "設定... opened no options"
xdotool mousemove --window "$options" 589 356 click 1
wait_until "$patience" window_gone "$options" || fail "OK did not close the options"
wait_until "$patience" driver_window_active ||
    fail "after the options neither the panel nor the board is active"
xdotool key k 2 s 1 Return
wait_for_cells route_drive_after_options.png "$first_stop" ||
    fail "keys after the options did not set route 2: $state"
xdotool key Right
wait_for_cells route_drive_after_options_step.png "$two_cells" ||
    fail "keys after the options did not step: $state"
pass "after the options the driver's keys set route 2 and step without a click on the panel"

# The panel's caption says where the bus is, short enough for the window manager to show it
# whole: stop 2 of route 2's 45 and its name.
panel_caption() { xdotool getwindowname "$panel"; }
caption_is() { [[ "$(panel_caption)" == "$1" ]]; }
caption_starts() { [[ "$(panel_caption)" == "$1"* ]]; }
wait_until "$patience" caption_is '集中操作盤 - 2/45 大通り一丁目' ||
    fail "the panel's caption is not the stop: $(panel_caption)"
pass "the panel's caption: $(panel_caption)"

# Folded out (">>" at 329,3 22 x 20), the panel shows the tape's next entry in yellow beside the
# preview's heading (452,9 138 x 15); folded in again, it is 353 wide.
client_width_is() {
    local w
    read -r _ _ w _ < <(client_geometry "$1")
    [[ "$w" == "$2" ]]
}
announcement_shown() {
    shot route_drive_next_announcement.png
    client_width_is "$panel" 594 &&
        (( $(yellow_on_panel route_drive_next_announcement.png 452 9 138 15) > 40 ))
}
click_panel 340 13
wait_until "$patience" announcement_shown || fail "the folded-out panel shows no next announcement"
pass "the folded-out panel shows the next announcement"
click_panel 340 13
wait_until "$patience" client_width_is "$panel" 353 || fail "the panel did not fold in"

# Full screen covers the panel: the board takes the driver's keys, and the caption follows.
keys_to "$board" F11 Right || fail "the board never became active for its keys"
wait_until "$patience" caption_starts '集中操作盤 - 3/' ||
    fail "→ on the full-screen board did not step: $(panel_caption)"
pass "→ on the full-screen board steps to stop 3"
xdotool key Escape

kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
echo "screenshots in $out"
echo "$checks passed, 0 failed"
