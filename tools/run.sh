#!/usr/bin/env bash
# Installs what is missing, builds, and starts the fare display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"
"$root/tools/build.sh" "$root/build"
exec "$root/build/bin/KNR-40A"
