#!/usr/bin/env bash
# Copies the user guide's pictures from the screenshots that the real-window tests took into
# docs/guide/, cut to the part the guide shows. Run after those tests:
#   ctest --test-dir build -R '^(real_window|route_drive|board_view|package)$'
#   tools/guide-screenshots.sh [BUILD_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shots="${1:-$root/build}/screenshots"
guide="$root/docs/guide"
mkdir -p "$guide"

# picture SHOT OUT [convert options...]
picture() {
    local shot="$shots/$1"
    [[ -s "$shot" ]] || { echo "no screenshot $shot: run the real-window tests first" >&2; exit 1; }
    /usr/bin/convert "$shot" "${@:3}" +repage -strip "$guide/$2"
}

# The screen at start-up: the board at the top left, the panel at the bottom right (half size).
picture real_window.png start.png -resize 50%
# Route 1 set and stepped by its announcements: the board, and the panel with its caption.
picture route_drive_tape_stop2.png route-set.png -crop 577x248+0+0
picture route_drive_tape_stop2.png panel.png -crop 362x210+918+822
# The board full screen (half size).
picture board_view_full_screen.png full-screen.png -resize 50%
# The board with route 3 (taken at 2x, shown at the board's own size to fit the help window).
picture board-2x-route3.png board-route3.png -resize 50%
# The help window that F1 opened in the installed program (half size).
picture installed_help.png help.png -resize 50%
echo "pictures in $guide"
