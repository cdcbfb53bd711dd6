# Shared by the tests that start the real program under Xvfb with a window manager. Source it
# after setting `out` (the screenshot folder); it sets `work` (a scratch folder removed at exit).
# Every wait is for a condition with a deadline: the tests run in parallel on busy machines.
#   wait_until SECONDS CMD...   runs CMD until it succeeds; fails (status 1) after SECONDS
#   start_x_session             Xvfb on a free display, openbox on it
#   start_program DIR PROGRAM   runs PROGRAM (already copied into DIR) from DIR; sets program_pid
#   start_in_samples SAMPLES PROGRAM  runs a copy of PROGRAM inside a copy of the sample data
#   window_named TITLE          the program's visible window with exactly that title
#   window_gone ID              true once the window is no longer shown
#   client_geometry ID          "X Y W H" of a window's client area on the screen
#   frame_extents ID            "LEFT RIGHT TOP BOTTOM" of the window manager's frame
#   click_in ID X Y             a click at X,Y of a window's client area, let through to it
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

# How long any one thing may take to happen on a loaded machine.
patience=60

wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        (( SECONDS < deadline )) || return 1
        sleep 0.1
    done
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_x_session() {
    # Xvfb picks a free display number and writes it to the descriptor.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_until "$patience" test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_until "$patience" window_manager_running || fail "openbox did not start"
}

start_program() {
    (cd "$1" && exec env QT_QPA_PLATFORM=xcb "./$(basename "$2")") >"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# With the fare data folder left empty, the fare files are found in the working folder, and the
# settings file lands there too.
start_in_samples() {
    local run="$work/run"
    mkdir -p "$run"
    cp -r "$1/." "$run/"
    cp "$2" "$run/"
    start_program "$run" "$2"
}

visible_window_named() {
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true); do
        [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1" ]] && { echo "$id"; return 0; }
    done
    return 1
}

window_named() { wait_until "$patience" visible_window_named "$1"; }

# Asks about the one window: a search through all windows fails now and then while another
# window is being destroyed, which would read as this one gone.
window_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

window_gone() { ! window_shown "$1"; }

client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

frame_extents() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
    echo "${extents:-0 0 0 0}"
}

# Openbox holds each click on a window until it has handled the press (its focus and raise), and
# a pointer moved on meanwhile takes the held click along: on a busy machine clicks sent one
# after the other land on the next one's place. A state of the window that the window manager
# is asked to turn over shows once it has handled everything sent before, the click too.
state_differs() { [[ "$(xprop -id "$1" _NET_WM_STATE)" != "$2" ]]; }
window_manager_caught_up() {
    local before
    before="$(xprop -id "$1" _NET_WM_STATE)"
    wmctrl -i -r "$1" -b toggle,skip_pager
    wait_until "$patience" state_differs "$1" "$before" || fail "the window manager does not answer"
}

# True while one of the given windows is the active one (keys go there; a busy window manager
# makes a window active late).
window_active() {
    local active wanted
    active="$(xdotool getactivewindow 2>/dev/null)" || return 1
    for wanted in "$@"; do [[ "$active" == "$wanted" ]] && return 0; done
    return 1
}

# Keys to a window once the window manager has made it active, within the patience.
keys_to() {
    local window="$1"
    shift
    xdotool windowactivate "$window" 2>/dev/null
    wait_until "$patience" window_active "$window" || return 1
    xdotool key "$@"
}

click_in() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    window_manager_caught_up "$1"
}

shot() { import -window root "$out/$1"; [[ -s "$out/$1" ]] || fail "no screenshot $1"; }
