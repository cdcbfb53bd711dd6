#!/usr/bin/env bash
# Configures and builds into a build folder: tools/build.sh [FOLDER] [extra cmake options...]
# KNR_TARGETS (space-separated) builds only those targets and what they need; unset, everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086 # one word a target
cmake --build "$folder" --parallel "$(nproc)" ${KNR_TARGETS:+--target $KNR_TARGETS}
