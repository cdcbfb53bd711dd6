#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the normal build, then the build
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

"$root/tools/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

"$root/tools/build.sh" "$root/build-sanitize" -DKNR_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs"
