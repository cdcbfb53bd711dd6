#!/usr/bin/env bash
# The Debian package, built from this build folder as a user would build it (cpack -G DEB):
# its files, desktop entry, AppStream metadata, manual pages and lintian's verdict; then the
# package unpacked into a scratch root and the installed program started under Xvfb as a user
# who cannot write there (run as root, the throw-away user "nobody"): the board shows, sample
# route 1 sets from the installed samples without any settings file, F1 opens the help, and the
# settings land in that user's configuration folder when the program ends, nothing under the
# program's folder.
#   package_test.sh BUILD_FOLDER OUTPUT_FOLDER
set -euo pipefail
build="$(realpath "$1")"
mkdir -p "$2"
out="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/../app/x_session.sh"

# --- the package ---
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb="$(ls "$work"/package/*.deb)"
pass "cpack built $(basename "$deb")"

files="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
for wanted in /usr/bin/KNR-40A /usr/bin/hy3tool /usr/bin/in4tool /usr/bin/ticket4sp \
    /usr/lib/knr-40a/knr-40a-remote.so \
    /usr/share/knr-40a/samples/1.hy3 /usr/share/knr-40a/samples/1tp.csv \
    /usr/share/knr-40a/samples/12.hy3 /usr/share/knr-40a/samples/pinpon.wav \
    /usr/share/knr-40a/samples/route_set.mp3 /usr/share/knr-40a/samples/announce.mid \
    /usr/share/knr-40a/samples/nw7.4SP \
    /usr/share/applications/jp.kanarie.KNR40A.desktop \
    /usr/share/metainfo/jp.kanarie.KNR40A.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/jp.kanarie.KNR40A.svg \
    /usr/share/icons/hicolor/16x16/apps/jp.kanarie.KNR40A.png \
    /usr/share/icons/hicolor/256x256/apps/jp.kanarie.KNR40A.png \
    /usr/share/man/man1/hy3tool.1.gz /usr/share/man/man1/in4tool.1.gz \
    /usr/share/man/man1/ticket4sp.1.gz /usr/share/man/man1/KNR-40A.1.gz \
    /usr/share/doc/knr-40a/copyright /usr/share/doc/knr-40a/guide-ja.md; do
    grep -qx "$wanted" <<<"$files" || fail "the package lacks $wanted"
done
pass "the package holds the program, its web service module, its tools, samples, entry, icons, manual pages and guide"

depends="$(dpkg-deb -f "$deb" Depends)"
# The song synthesizer, SDL, the decoders, libzip and zint are opened while the program runs: no
# library link names them. Qt's HTTP server comes with the web service's module.
for wanted in hts-voice-nitech-jp-atr503-m001 open-jtalk-mecab-naist-jdic timgm6mb-soundfont \
    libfluidsynth3 libsdl2-2.0-0 libsndfile1 libmpg123-0 libsamplerate0 libzip4 libzint2.11 \
    fonts-ipafont-gothic libqt6widgets6 libqt6httpserver6; do
    grep -qw -- "$wanted" <<<"$depends" || fail "the package does not depend on $wanted: $depends"
done
pass "the package depends on the voice, the dictionary, the soundfont, the libraries opened late, the fonts and Qt"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The network libraries come with the web service's module, libzip and zint are opened when a
# feature first needs them: the program links none of them.
needed="$(readelf -d "$root/usr/bin/KNR-40A" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
[[ -n "$needed" ]] || fail "readelf found no library the program needs"
! grep -E 'libQt6(Network|HttpServer|WebSockets)|libzip|libzint' <<<"$needed" ||
    fail "the program links a library it opens late: $needed"
pass "the program links no network library, libzip or zint"
desktop-file-validate "$root/usr/share/applications/jp.kanarie.KNR40A.desktop" ||
    fail "desktop-file-validate refused the desktop entry"
entry="$root/usr/share/applications/jp.kanarie.KNR40A.desktop"
grep -qx 'Name\[ja\]=カナリエ KNR-40A' "$entry" || fail "no Japanese name in the desktop entry"
grep -q '^Comment\[ja\]=' "$entry" || fail "no Japanese comment in the desktop entry"
pass "desktop entry valid, with a Japanese name and comment"
for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/jp.kanarie.KNR40A.png"
    [[ "$(/usr/bin/identify -format '%wx%h' "$icon")" == "${size}x${size}" ]] ||
        fail "the ${size}x${size} icon is $(/usr/bin/identify -format '%wx%h' "$icon")"
done
grep -q '<svg ' "$root/usr/share/icons/hicolor/scalable/apps/jp.kanarie.KNR40A.svg" ||
    fail "the scalable icon is no SVG"
pass "icons in every size and as SVG"
appstreamcli validate --no-net "$root/usr/share/metainfo/jp.kanarie.KNR40A.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli refused the metadata"; }
pass "AppStream metadata valid"

for page in hy3tool in4tool ticket4sp KNR-40A; do
    man_file="$root/usr/share/man/man1/$page.1.gz"
    # C.UTF-8 is on every Debian system; a Japanese locale may not be generated.
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_file" 2>"$work/man.log")" || fail "man -l failed on $page"
    [[ ! -s "$work/man.log" ]] || { cat "$work/man.log"; fail "man -l warned on $page"; }
    grep -q "^NAME" <<<"$text" && grep -q "^       $page - " <<<"$text" ||
        fail "the manual page of $page has no NAME line: $text"
done
pass "man -l renders the four manual pages without a warning"

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reports errors"; }
! grep -q '^E:' "$work/lintian.log" || { cat "$work/lintian.log"; fail "lintian reports errors"; }
pass "lintian reports no error"

# --- the installed program, run by a user who cannot write its folder ---
home="$work/home"
mkdir -p "$home"
chmod 755 "$work"
as_user=()
if [[ "$(id -u)" -eq 0 ]]; then
    chown 65534:65534 "$home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod -R a-w "$root"
fi
"${as_user[@]}" test ! -w "$root/usr/bin" || fail "the user can write the program's folder"
touch "$work/before-start"

# Started with the web service, which the installed program opens from its library folder.
remote_port=$((20000 + RANDOM % 10000))
start_x_session
(cd "$home" && exec "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
    QT_QPA_PLATFORM=xcb "$root/usr/bin/KNR-40A" --remote="$remote_port") >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

board="$(window_named 'カナリエ - 型番:KNR-40A')" || fail "no board window"
panel="$(window_named '集中操作盤')" || fail "no panel window"
pass "the installed program shows the board and the panel"

# The page needs the pairing token, which --remote prints once the service listens.
board_page_answers() {
    local token
    token="$(sed -n 's/^トークン: //p' "$work/program.log")"
    [[ -n "$token" ]] || return 1
    exec 3<>"/dev/tcp/127.0.0.1/$remote_port" || return 1
    printf 'GET /board?token=%s HTTP/1.0\r\nHost: 127.0.0.1:%s\r\n\r\n' "$token" "$remote_port" >&3
    local status
    read -r status <&3
    exec 3<&-
    [[ "$status" == "HTTP/1."?" 200 "* ]]
}
wait_until "$patience" board_page_answers 2>/dev/null ||
    fail "the web service did not answer on port $remote_port: $(cat "$work/program.log")"
grep -q "$root/usr/lib/knr-40a/knr-40a-remote.so" "/proc/$program_pid/maps" ||
    fail "the web service's module was not opened from the installed folder"
pass "the web service answers from the installed module"

# Route 1 of the installed samples, keyed on the panel: its caption then names stop 1 of 6.
panel_caption() { xdotool getwindowname "$panel"; }
caption_starts() { [[ "$(panel_caption)" == "$1"* ]]; }
xdotool windowactivate --sync "$panel"
xdotool key k 1 s 1 Return
wait_until "$patience" caption_starts '集中操作盤 - 1/6 中央駅前' ||
    fail "route 1 did not set from the installed samples: $(panel_caption)"
pass "sample route 1 sets without a settings file: $(panel_caption)"
shot installed_route1.png

# F1 on the panel opens the help with the guide, built into the installed program.
xdotool key F1
help="$(window_named 'ヘルプ - KNR-40A')" || fail "F1 opened no help window"
shot installed_help.png
xdotool windowactivate --sync "$help" key Escape
wait_until "$patience" window_gone "$help" || fail "Escape did not close the help"
pass "F1 opens the help window, Escape closes it"

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
kill -TERM "$program_pid"
wait_until "$patience" program_ended || fail "the program did not end on SIGTERM"
settings="$home/config/KNR-40A/KNR-40A.in4"
[[ -s "$settings" ]] || fail "no settings file in the user's configuration folder"
[[ "$("$root/usr/bin/in4tool" dump "$settings" | sed -n 's/^FareDataFolder=//p')" == \
    "$root/usr/share/knr-40a/samples" ]] || fail "the saved settings do not use the samples"
written="$(find "$root" -newer "$work/before-start" -print)"
[[ -z "$written" ]] || fail "the program wrote under its own folder: $written"
pass "the settings landed in the user's configuration folder, nothing under the program's"

echo "$checks passed, 0 failed"
