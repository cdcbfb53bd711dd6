# Shared by the real-window tests that read the fare board from a screenshot. Source it after
# x_session.sh.
#   board_state NAME             the forty cells of the board in $out/NAME ("#" lit, "." dark),
#                                a space, and the lit dots of the stop-name strip
#   cells_read NAME CELLS        one screenshot NAME: true when its cells read CELLS ($state set)
#   wait_for_cells NAME CELLS    waits until they do
#   board_and_panel_up NAME      sets `board` and `panel` once both are shown and the board has
#                                painted its plate (screenshot NAME)

# The board's forty fare cells (52 x 20 at the board's cell grid) as a string of 40 characters,
# "#" for a cell with lit (amber) segment pixels and "." for one without; then a space and the
# number of lit dots in the stop-name strip (35 x 192 at 29,28).
board_state() {
    /usr/bin/convert "$out/$1" -crop 577x248+0+0 +repage -depth 8 txt:- | awk '
        BEGIN {
            split("102 160 217 275 333 390 448 506", cx, " ")
            split("44 82 120 156 193", cy, " ")
        }
        NR > 1 {
            split($1, xy, /[,:]/); x = xy[1] + 0; y = xy[2] + 0
            rgb = $2; gsub(/[()]/, "", rgb); split(rgb, c, ",")
            r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
            amber = r >= 224 && g >= 176 && g <= 240 && b <= 160
            if (amber)
                for (row = 1; row <= 5; ++row)
                    for (col = 1; col <= 8; ++col)
                        if (x >= cx[col] && x < cx[col] + 52 && y >= cy[row] && y < cy[row] + 20)
                            lit[(row - 1) * 8 + col]++
            if (x >= 29 && x < 64 && y >= 28 && y < 220 && r >= 224 && g >= 224 && b <= 96)
                dots++
        }
        END {
            s = ""
            for (k = 1; k <= 40; ++k) s = s (lit[k] > 10 ? "#" : ".")
            print s, dots + 0
        }'
}

# One screenshot: true when the board's cells read $2; the state is left in $state.
cells_read() {
    shot "$1"
    state="$(board_state "$1")"
    [[ "${state%% *}" == "$2" ]]
}
# Waits until the board's cells read $2 on a screenshot named $1.
wait_for_cells() { wait_until "$patience" cells_read "$1" "$2"; }

# The board has painted its plate: its dark grey at (20,110).
plate_painted() {
    shot "$1"
    [[ "$(/usr/bin/convert "$out/$1" -format "%[hex:u.p{20,110}]" info:)" == 525252* ]]
}

board_and_panel_up() {
    board="$(window_named 'カナリエ - 型番:'"$(basename "$program")")" || fail "no board window"
    panel="$(window_named '集中操作盤')" || fail "no panel window"
    wait_until "$patience" plate_painted "$1" || fail "the board did not paint its plate"
    pass "board and panel are up"
}
