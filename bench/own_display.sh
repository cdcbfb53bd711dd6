# Sourced by the benches that start windows: an Xvfb of their own, ended with the script, unless
# DISPLAY is set; the windows go to the real X server either way, not to Qt's offscreen platform.
if [[ -z "${DISPLAY:-}" ]]; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY="$display"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
fi
unset QT_QPA_PLATFORM
