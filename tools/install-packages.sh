#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing. Quiet when all are there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/packages.txt")

# The speech voice is in Debian's contrib section: add contrib to the Components of the machine's
# own Debian source entries where it is missing, whichever mirror they name.
enable_contrib() {
    local deb822=/etc/apt/sources.list.d/debian.sources oneline=/etc/apt/sources.list
    if [[ -f $deb822 ]] && grep -Eq '^Components:' "$deb822" &&
        grep -E '^Components:' "$deb822" | grep -vqw contrib; then
        "${as_root[@]}" sed -i -E '/^Components:/{/\bcontrib\b/!s/$/ contrib/}' "$deb822"
    fi
    if [[ -f $oneline ]] && grep -Eq '^deb(-src)?[[:space:]].*[[:space:]]main([[:space:]]|$)' "$oneline"; then
        "${as_root[@]}" sed -i -E \
            '/^deb(-src)?[[:space:]].*[[:space:]]main([[:space:]]|$)/{/[[:space:]]contrib([[:space:]]|$)/!s/[[:space:]]+main([[:space:]]|$)/ main contrib\1/}' \
            "$oneline"
    fi
}

as_root=()
[[ "$(id -u)" -eq 0 ]] || as_root=(sudo)

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
enable_contrib
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
