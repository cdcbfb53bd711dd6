#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package: build/knr-40a_VERSION_ARCH.deb
# (install it with: apt install ./build/knr-40a_*.deb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"
"$root/tools/build.sh" "$root/build"
cd "$root/build"
cpack -G DEB
