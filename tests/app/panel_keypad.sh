# Shared by the real-window tests that key a route on the control panel. Source it after
# x_session.sh, with `panel` set to the panel's window.
#   press KEY              one keypad key: 0..9, route (系統), section (区間)
#   set_route ROUTE SECT   keys the route and the section and presses "リセット"
#   click_panel X Y        a click at X,Y of the panel's client area

# Keypad keys in the keypad frame (at 2,-4 of the panel's client area), from their twip places
# (15 twips to the pixel); each key is 30 x 26 pixels: click its middle. Each click is let
# through to the panel before the next is aimed.
key_at() {
    local left="$1" top="$2"
    echo "$((2 + left / 15 + 15)) $((-4 + top / 15 + 13))"
}
click_panel() { click_in "$panel" "$1" "$2"; }
declare -A keys=(
    [7]="330 570" [8]="810 570" [9]="1290 570"
    [4]="330 975" [5]="810 975" [6]="1290 975"
    [1]="330 1395" [2]="810 1395" [3]="1290 1395"
    [0]="330 1815" [route]="810 1815" [section]="1290 1815"
)
press() { click_panel $(key_at ${keys[$1]}); }

# "リセット" of the keypad frame: 330,2250 1380 x 315 twips, 92 x 21 pixels.
set_route() {
    press route
    press "$1"
    press section
    press "$2"
    click_panel $((2 + 330 / 15 + 46)) $((-4 + 2250 / 15 + 10))
}
