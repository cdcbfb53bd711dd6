#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager, changes what a driver changes (the
# scroll speed, the late-night fare, the preview fold-out, the board's place by dragging it),
# closes it with "はい", starts it again and finds everything restored: both windows where they
# were, the panel folded out, the settings file holding the same values after a second close.
#   settings_restore_test.sh PROGRAM IN4TOOL OUTPUT_FOLDER
set -euo pipefail
program="$(realpath "$1")"
in4tool="$(realpath "$2")"
mkdir -p "$3"
out="$(realpath "$3")"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

name="$(basename "$program")"
settings="$work/$name.in4"
start_x_session
# A copy of its own, so that the settings file lands in the scratch folder.
cp "$program" "$work/"

field() { "$in4tool" dump "$settings" | sed -n "s/^$1=//p"; }
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
client_width_is() {
    local w
    read -r _ _ w _ < <(client_geometry "$1")
    [[ "$w" == "$2" ]]
}
client_at() {
    local x y
    read -r x y _ _ < <(client_geometry "$1")
    [[ "$x,$y" == "$2" ]]
}
client_place() {
    local x y
    read -r x y _ _ < <(client_geometry "$1")
    echo "$x,$y"
}

# Closes the panel and answers the exit question with "はい" (its default button).
close_with_yes() {
    wmctrl -i -c "$panel"
    local question
    question="$(window_named 'カナリエの終了確認')" || fail "no exit question"
    keys_to "$question" Return || fail "the exit question never became active"
    wait_until "$patience" program_ended || fail "the program did not end after はい"
    [[ -s "$settings" ]] || fail "no settings file after closing"
}

find_windows() {
    board="$(window_named 'カナリエ - 型番:'"$name")" || fail "no board window"
    panel="$(window_named '集中操作盤')" || fail "no panel window"
}

start_program "$work" "$program"
find_windows
wait_until "$patience" client_at "$board" "0,0" || fail "board starts at $(client_place "$board")"

# Scroll speed: a click on the bar's track left of its thumb (the bar at 238,79 of the panel,
# 96 x 12; the speed grows to the left) pages it from 1 to 101.
click_in "$panel" 270 85
# Late-night fare: the box at 237,127.
click_in "$panel" 243 136
# Fold the preview out (">>" at 329,3).
click_in "$panel" 340 13
wait_until "$patience" client_width_is "$panel" 594 || fail "panel did not fold out"
# Drag the board by its plate (a point left of the strip) to 200,150 in screen coordinates: the
# window moves under the pointer, through the window manager.
drags=0
drag_board_to() {
    local x y step
    read -r x y _ _ < <(client_geometry "$board")
    drags=$((drags + 1))
    xdotool mousemove $((x + 15)) $((y + 120)) mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x + 15 + ($1 - x) * step / 10)) $((y + 120 + ($2 - y) * step / 10))
        sleep 0.05
    done
    # The window manager may take the move over after the pointer has stopped: it then counts
    # from the press, so a nudge at the last place brings the board under the pointer. Letting
    # go only once it is there keeps the move from ending before it began.
    wait_until 10 nudged_board_at "$1" "$2" || true
    xdotool mouseup 1
    wait_until 10 client_at "$board" "$1,$2"
}
nudged_board_at() {
    xdotool mousemove $(($1 + 16)) $(($2 + 120)) mousemove $(($1 + 15)) $(($2 + 120))
    client_at "$board" "$1,$2"
}
# A move the window manager ended early on a loaded machine is taken up again from where the
# board stands, as a user would.
wait_until "$patience" drag_board_to 200 150 || true
(( drags == 1 )) || echo "note: the board took $drags drags to reach 200,150"
wait_until "$patience" client_at "$board" "200,150" || fail "board dragged to $(client_place "$board")"
panel_place="$(client_place "$panel")"
pass "speed, late-night, fold-out changed; board dragged to 200,150"
shot settings_restore_before.png

close_with_yes
[[ "$(field ScrollSpeed)" == 101 ]] || fail "saved scroll speed $(field ScrollSpeed)"
[[ "$(field LateNightFare)" == 1 ]] || fail "saved late-night $(field LateNightFare)"
[[ "$(field PreviewOpen)" == 1 ]] || fail "saved fold-out $(field PreviewOpen)"
[[ "$(field BoardLeft),$(field BoardTop)" == "3000,2250" ]] ||
    fail "saved board place $(field BoardLeft),$(field BoardTop)"
first_save="$("$in4tool" dump "$settings")"
pass "closed with はい: the settings file holds them"

start_program "$work" "$program"
find_windows
wait_until "$patience" client_at "$board" "200,150" || fail "board restored at $(client_place "$board")"
wait_until "$patience" client_width_is "$panel" 594 || fail "panel not folded out again"
wait_until "$patience" client_at "$panel" "$panel_place" ||
    fail "panel restored at $(client_place "$panel"), was $panel_place"
pass "both windows where they were, the panel folded out"
shot settings_restore_after.png

close_with_yes
[[ "$("$in4tool" dump "$settings")" == "$first_save" ]] ||
    fail "second save differs: $(diff <(echo "$first_save") <("$in4tool" dump "$settings") || true)"
pass "scroll speed and late-night restored: a second close saves the same"

echo "screenshots in $out"
echo "$checks passed, 0 failed"
