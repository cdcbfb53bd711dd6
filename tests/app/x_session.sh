# Shared by the tests that start the real program under Xvfb with a window manager. Source it
# after setting `out` (the screenshot folder); it sets `work` (a scratch folder removed at exit).
#   start_x_session             Xvfb on a free display, openbox on it
#   start_program DIR PROGRAM   runs PROGRAM (already copied into DIR) from DIR; sets program_pid
#   window_named TITLE          the program's visible window with exactly that title
#   client_geometry ID          "X Y W H" of a window's client area on the screen
#   frame_extents ID            "LEFT RIGHT TOP BOTTOM" of the window manager's frame
#   shot NAME                   screenshot of the whole screen into $out/NAME
#   pass TEXT / fail TEXT       count a check / end the test with the closing line
work="$(mktemp -d)"
pids=()
checks=0
screen_w=1280
screen_h=1024

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [[ -f "$work/program.log" ]]; then
        cat "$work/program.log"
        cp "$work/program.log" "$out/program.log" 2>/dev/null || true
    fi
    echo "$checks passed, 1 failed"
    exit 1
}
pass() { checks=$((checks + 1)); echo "ok: $*"; }

start_x_session() {
    # Xvfb picks a free display number and writes it to the descriptor.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    [[ -s "$work/display" ]] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 0.5
}

start_program() {
    (cd "$1" && exec env QT_QPA_PLATFORM=xcb "./$(basename "$2")") >"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

window_named() {
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true); do
            [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

frame_extents() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
    echo "${extents:-0 0 0 0}"
}

shot() { import -window root "$out/$1"; [[ -s "$out/$1" ]] || fail "no screenshot $1"; }
