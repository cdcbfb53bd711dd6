#!/usr/bin/env bash
# Installs what is missing, builds, and starts the fare display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"
# The program and the sample folder with its settings (which bring the tools that make them);
# the tests and benchmarks are built by the test command.
KNR_TARGETS="KNR-40A knr_sample_settings" "$root/tools/build.sh" "$root/build"
# From the sample folder, so that routes 1, 2, 3, 11 and 12 can be set at once with the data folders
# left empty in the options.
cd "$root/build/sample-data"
exec "$root/build/bin/KNR-40A"
